tt_add_test(test_claims_to_send
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClaimIntakeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ClaimsToSendTest.cpp
    LIBS tt_communications)

find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
tt_add_test(test_claims_to_send_page GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ClaimsToSendPageTest.cpp
    LIBS tt_communications_ui Qt6::Test)
