# The main window, its record pages and the keystrokes of the VPN hot key.
find_package(Qt6 REQUIRED COMPONENTS Test)
tt_add_test(test_communications_window GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordPagesTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/KeystrokesTest.cpp ${CMAKE_CURRENT_LIST_DIR}/MainWindowFixture.h
    LIBS tt_communications_ui Qt6::Test)
