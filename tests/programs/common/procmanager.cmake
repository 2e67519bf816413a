tt_add_test(test_proc_manager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcManagerTest.cpp
    LIBS tt_programs_common)
