# The "Reports Received" and "Archive" pages.
target_sources(tt_communications_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/FileRowList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportsReceivedPage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArchivePage.cpp)
