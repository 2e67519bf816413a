# The suite's form bases over the framework's windows.
target_sources(tt_libs_common_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/std_ql_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/std_ql_form.h)
