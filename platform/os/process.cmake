target_sources(tt_platform_os PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Process.cpp)
target_sources(tt_platform_os PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ChildProcess.cpp)
