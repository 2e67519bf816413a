# Page 1 of the main window, "Claims to Send".
target_sources(tt_communications_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ClaimsToSendPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClaimsToSendPage.h)
