tt_add_test(test_process_procs
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessProcsTest.cpp
    LIBS tt_programs_common)
