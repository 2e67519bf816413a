# Settings every target of the project shares, and the one way a test is registered.

add_library(tt_common_settings INTERFACE)
target_compile_features(tt_common_settings INTERFACE cxx_std_20)
target_compile_options(tt_common_settings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wformat=2)
target_compile_definitions(tt_common_settings INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
target_include_directories(tt_common_settings INTERFACE ${PROJECT_SOURCE_DIR})

# The environment every test runs in. It is one setting: the discovered tests' properties
# pass through a generated script that keeps only the first entry of a list. A sanitized
# test binary builds its sanitizers' options in (tests/support/SanitizerOptions.cpp).
set(TT_TEST_ENVIRONMENT "TT_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
if(TT_SANITIZE)
    target_compile_options(tt_common_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(tt_common_settings INTERFACE -fsanitize=address,undefined)
endif()

# tt_load_sqlite_first(<target>): a program whose first data session loads Qt's SQLite driver
# loads libsqlite3 with it. Linked in, first in the program's list of libraries, it is loaded
# with the program instead, where its own 1,600 symbol references resolve at the front of the
# lookup order rather than after a walk through every library loaded by then (4.8 million
# instructions of a start). The program calls none of it, so the linker must keep it.
find_package(SQLite3 REQUIRED)
function(tt_load_sqlite_first target)
    target_link_options(${target} PRIVATE LINKER:--push-state,--no-as-needed ${SQLite3_LIBRARY}
        LINKER:--pop-state)
endfunction()

# tt_add_library(<target> SOURCES ... LIBS ...)
function(tt_add_library target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} STATIC ${ARG_SOURCES})
    target_link_libraries(${target} PUBLIC tt_common_settings ${ARG_LIBS})
endfunction()

# tt_add_test(<target> SOURCES ... LIBS ... [GUI] [NO_LEAK_CHECK] [TZ <zone>] [RESOURCE_LOCK <name>])
# RESOURCE_LOCK: the binary's tests never run beside another test holding the same name.
# NO_LEAK_CHECK: a sanitized binary skips the leak check at exit, for tests that end while a
# library's own thread may still be blocked inside it (the check would wait on it forever).
# GUI tests get a QApplication (offscreen); the others a QCoreApplication. The binary's main
# (compiled into each test) sets its surroundings itself (tests/support/TestEnvironment.h):
# the C.UTF-8 locale and the time zone, UTC unless TZ names another zone of the tz database.
function(tt_add_test target)
    cmake_parse_arguments(ARG "GUI;NO_LEAK_CHECK" "TZ;RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_TZ)
        set(ARG_TZ UTC)
    endif()
    if(ARG_GUI)
        set(main ${PROJECT_SOURCE_DIR}/tests/support/TestMainGui.cpp)
        set(toolkit Qt6::Widgets)
    else()
        set(main ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
        set(toolkit Qt6::Core)
    endif()
    add_executable(${target} ${ARG_SOURCES} ${main})
    target_compile_definitions(${target} PRIVATE TT_TEST_TZ="${ARG_TZ}")
    if(TT_SANITIZE)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/SanitizerOptions.cpp)
        target_compile_definitions(${target} PRIVATE
            TT_LSAN_SUPPRESSIONS="${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
        if(ARG_NO_LEAK_CHECK)
            target_compile_definitions(${target} PRIVATE TT_NO_LEAK_CHECK)
        endif()
        # The sanitizers' runtime is a shared library: it sees the options only when the
        # executable exports them.
        target_link_options(${target} PRIVATE
            LINKER:--export-dynamic-symbol=__ubsan_default_options
            LINKER:--export-dynamic-symbol=__lsan_default_options
            LINKER:--export-dynamic-symbol=__asan_default_options)
    endif()
    target_link_libraries(${target} PRIVATE tt_common_settings tt_test_support ${ARG_LIBS} ${toolkit}
        GTest::gtest GTest::gmock)
    set(lock "")
    if(ARG_RESOURCE_LOCK)
        set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "${TT_TEST_ENVIRONMENT}" ${lock})
endfunction()

# A test binary run once more in a real X server (xvfb-run), where modality, painting and drags
# are the window system's; FILTER picks its tests (all when left out).
find_program(TT_XVFB_RUN xvfb-run REQUIRED)
function(tt_add_xvfb_test name target)
    cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
    set(filter "")
    if(ARG_FILTER)
        set(filter "--gtest_filter=${ARG_FILTER}")
    endif()
    add_test(NAME ${name}
        COMMAND ${TT_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}> ${filter})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TT_TEST_ENVIRONMENT};QT_QPA_PLATFORM=xcb")
endfunction()
