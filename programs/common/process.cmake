# The library's process procedures: starting programs, waiting for them, number packing.
target_sources(tt_programs_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ProcessProcs.cpp)
target_link_libraries(tt_programs_common PUBLIC tt_platform_ui)
