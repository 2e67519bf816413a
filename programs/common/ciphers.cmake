target_sources(tt_programs_common PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/KRTCrypt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PGPHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProtectedSecret.cpp)
target_link_libraries(tt_programs_common PUBLIC tt_platform_crypt)
