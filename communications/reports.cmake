# Received reports, the archive and report printing.
target_sources(tt_communications PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TransportErrorMessage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReceivedReports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArchiveList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReportPrinting.cpp)
target_link_libraries(tt_communications PUBLIC tt_platform_ui)
