# Keystrokes struck on the X display through the XTest extension; without X11 and XTest the
# layer builds and every send fails.
find_package(X11 QUIET)
target_sources(tt_platform_os PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Keystrokes.cpp)
if(X11_FOUND AND X11_Xtst_FOUND)
    target_compile_definitions(tt_platform_os PRIVATE TT_HAVE_XTEST)
    target_link_libraries(tt_platform_os PRIVATE X11::X11 X11::Xtst)
endif()
