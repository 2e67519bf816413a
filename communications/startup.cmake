# The program's start-up before any window opens: folder globals, settings, the site row.
target_sources(tt_communications PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp)
target_link_libraries(tt_communications PUBLIC tt_platform_ui)
