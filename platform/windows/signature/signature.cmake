# Signature checks over BCrypt (the key read by CryptoAPI), part of kestro_platform (included
# by platform/windows/windows.cmake once kestro_platform exists), and their tests.
target_sources(kestro_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/signature.cc)
target_link_libraries(kestro_platform PRIVATE bcrypt crypt32)

# Fixed vectors made with the openssl command line (tests/signature_vectors.h).
kestro_test(signature_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/signature_test.cc LIBS kestro_platform)
