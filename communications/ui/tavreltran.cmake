# The program: its entry point and the opening of the main window.
target_sources(tt_communications_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/OpenMainWindow.cpp)

add_executable(tavreltran ${CMAKE_CURRENT_LIST_DIR}/tavreltranmain.cpp)
target_link_libraries(tavreltran PRIVATE tt_common_settings tt_communications_ui)
# The program folder holds the program itself; scripts/run installs into it.
install(TARGETS tavreltran RUNTIME DESTINATION . COMPONENT program)
