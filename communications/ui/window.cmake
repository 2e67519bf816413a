# The main window frmTavrelTrans and its record pages "Site Info", "CH Info" and "Settings".
target_sources(tt_communications_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/frmTavrelTrans.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmTavrelTrans.h
    ${CMAKE_CURRENT_LIST_DIR}/PageControls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PageControls.h
    ${CMAKE_CURRENT_LIST_DIR}/RecordBinding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordBinding.h
    ${CMAKE_CURRENT_LIST_DIR}/SiteInfoPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SiteInfoPage.h
    ${CMAKE_CURRENT_LIST_DIR}/ChInfoPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChInfoPage.h
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.h)
