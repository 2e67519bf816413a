# The session status window.
tt_add_test(test_session_window GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComSessionWindowTest.cpp
    LIBS tt_communications_ui)

# The two FTP session programs against a real FTP server on loopback, with real gpg and the
# openssl command line on the server's side.
tt_add_test(test_ftp_sessions
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SessionTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SessionTestSupport.h
        ${CMAKE_CURRENT_LIST_DIR}/CommSessionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ExpressLaneSessionTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/VidoraDivuvurSessionTest.cpp
    LIBS tt_communications)

# A session from the main window: files dropped, Begin Session, reports on page 2.
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
tt_add_test(test_session_end_to_end GUI
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/SessionEndToEndTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SessionTestSupport.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SessionTestSupport.h
    LIBS tt_communications_ui Qt6::Test)
