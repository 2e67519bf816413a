# The main window: its listing pages on big folders against `ls -f`, and the program's cold
# start against a bare Qt window. Children run through tt_bench_child_peak for their own peak.
if(TARGET benchmark::benchmark)
    add_executable(tt_bench_child_peak ${CMAKE_CURRENT_LIST_DIR}/ChildPeak.cpp)
    # Static, so that its own size (the floor of every child's peak) stays near 1 MB; without
    # tt_common_settings, whose sanitizer option cannot link statically.
    target_link_options(tt_bench_child_peak PRIVATE -static)

    add_executable(tt_bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/BareWindow.cpp)
    target_link_libraries(tt_bench_bare_window PRIVATE tt_common_settings Qt6::Widgets)

    add_executable(tt_bench_window_pages ${CMAKE_CURRENT_LIST_DIR}/WindowPagesBench.cpp)
    target_link_libraries(tt_bench_window_pages PRIVATE tt_common_settings tt_communications_ui
        benchmark::benchmark)

    add_executable(tt_bench_cold_start ${CMAKE_CURRENT_LIST_DIR}/ColdStartBench.cpp)
    target_link_libraries(tt_bench_cold_start PRIVATE tt_common_settings benchmark::benchmark Qt6::Core)
    target_compile_definitions(tt_bench_cold_start PRIVATE
        TT_PROGRAM="$<TARGET_FILE:tavreltran>" TT_BARE_WINDOW="$<TARGET_FILE:tt_bench_bare_window>")
    add_dependencies(tt_bench_cold_start tavreltran tt_bench_bare_window)

    foreach(bench tt_bench_window_pages tt_bench_cold_start)
        target_compile_definitions(${bench} PRIVATE TT_BENCH_CHILD_PEAK="$<TARGET_FILE:tt_bench_child_peak>")
        add_dependencies(${bench} tt_bench_child_peak)
    endforeach()
endif()
