# The session status window frmComSession, and the sessions' set-up at program start.
target_sources(tt_communications_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/frmComSession.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frmComSession.h
    ${CMAKE_CURRENT_LIST_DIR}/SessionProgramsSetup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SessionProgramsSetup.h)
