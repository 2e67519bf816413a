tt_add_test(test_startup
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
    LIBS tt_communications)
# The end-to-end check runs the built program.
add_dependencies(test_startup tavreltran)
target_compile_definitions(test_startup PRIVATE TT_PROGRAM="$<TARGET_FILE:tavreltran>")
