# One ExpressLane session sending 200 claims and a 50 MB image set to a loopback FTP server,
# against the curl command line sending the same files to the same server. curl runs through
# tt_bench_child_peak (window.cmake) for its own peak memory.
if(TARGET benchmark::benchmark)
    add_executable(tt_bench_session
        ${CMAKE_CURRENT_LIST_DIR}/SessionBench.cpp
        ${CMAKE_CURRENT_LIST_DIR}/LoopbackFtpServer.h)
    target_link_libraries(tt_bench_session PRIVATE tt_common_settings tt_communications
        benchmark::benchmark Qt6::Core)
    target_compile_definitions(tt_bench_session PRIVATE
        TT_BENCH_CHILD_PEAK="$<TARGET_FILE:tt_bench_child_peak>"
        TT_SESSION_FTP_SERVER="${PROJECT_SOURCE_DIR}/tests/support/ftp_test_server.py")
    add_dependencies(tt_bench_session tt_bench_child_peak)
endif()
