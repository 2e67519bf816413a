# The clearinghouse session: the session object, its status window's interface, the steps
# the FTP session programs share and the two programs.
target_sources(tt_communications PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SessionStatusWindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FtpSessionSteps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExpressLaneSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VidoraDivuvurSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FtpSessionPrograms.cpp)
target_link_libraries(tt_communications PUBLIC tt_platform_ftp tt_platform_zip tt_platform_ui)
