tt_add_test(test_platform_os_files
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/WindowsWildcardTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FolderListingTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FileCopyTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ChildPathTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/AtomicFileTest.cpp
    LIBS tt_platform_os)
