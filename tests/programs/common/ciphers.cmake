tt_add_test(test_programs_common_ciphers
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/KRTCryptTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/PGPHandlerTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ProtectedSecretTest.cpp
    LIBS tt_programs_common)
