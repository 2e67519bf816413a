# File helpers of the OS layer: folder listing with Windows wildcards, complete copies,
# checked child paths, atomic whole-file writes and inter-process file locks.
target_sources(tt_platform_os PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AtomicFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChildPath.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileCopy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderListing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowsWildcard.cpp)
