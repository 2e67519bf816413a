tt_add_test(test_platform_os_process SOURCES ${CMAKE_CURRENT_LIST_DIR}/ProcessTest.cpp LIBS tt_platform_os)
