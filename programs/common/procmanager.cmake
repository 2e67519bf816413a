# The procedure modules' search list and the scope guard that restores it.
target_sources(tt_programs_common PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ProcManager.cpp)
