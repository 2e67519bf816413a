# The settings store: the three INI files of the program folder and the list of their keys.
target_sources(tt_programs_common PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsKeys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SeedSettings.cpp)
target_link_libraries(tt_programs_common PUBLIC tt_platform_ini)
