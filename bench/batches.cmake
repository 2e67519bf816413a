if(TARGET benchmark::benchmark)
    add_executable(bench_batch_number ${CMAKE_CURRENT_LIST_DIR}/BatchNumberBench.cpp)
    target_link_libraries(bench_batch_number PRIVATE tt_common_settings tt_communications benchmark::benchmark)
endif()
