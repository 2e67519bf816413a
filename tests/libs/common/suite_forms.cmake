tt_add_test(test_suite_forms GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StdQlFormTest.cpp
    LIBS tt_libs_common_ui)
