# The main window's state without its widgets: the edit mode and saving by page, the
# Settings text, the VPN shortcut and the record pages' field values.
target_sources(tt_communications PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MainWindowState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordFields.cpp)
target_link_libraries(tt_communications PUBLIC tt_platform_ui)
