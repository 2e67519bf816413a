# Claim intake, the "Claims to Send" page's logic and the session programs' registry.
target_sources(tt_communications PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ClaimIntake.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ClaimsToSend.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SessionPrograms.cpp)
target_link_libraries(tt_communications PUBLIC tt_platform_ui)
