if(TARGET benchmark::benchmark)
    add_executable(tt_bench_krtcrypt ${CMAKE_CURRENT_LIST_DIR}/KRTCryptBench.cpp)
    target_link_libraries(tt_bench_krtcrypt PRIVATE tt_common_settings tt_programs_common
        benchmark::benchmark Qt6::Core)
endif()
