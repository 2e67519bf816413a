# A separate program that writes application settings in a loop, so that several real
# processes write one settings file at once.
add_executable(tt_settings_write_helper ${CMAKE_CURRENT_LIST_DIR}/SettingsWriteHelper.cpp)
target_link_libraries(tt_settings_write_helper PRIVATE tt_common_settings tt_programs_common)

tt_add_test(test_settings_store
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SeedSettingsTest.cpp
    LIBS tt_programs_common)
add_dependencies(test_settings_store tt_settings_write_helper)
target_compile_definitions(test_settings_store PRIVATE
    TT_SETTINGS_WRITE_HELPER="$<TARGET_FILE:tt_settings_write_helper>")
