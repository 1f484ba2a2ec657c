# Signature checks over OpenSSL's libcrypto, part of kestro_platform (included by
# platform/CMakeLists.txt once kestro_platform exists), and their tests.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

target_sources(kestro_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/signature.cc)
# Private: only the layer sees OpenSSL's headers.
target_link_libraries(kestro_platform PRIVATE OpenSSL::Crypto)

kestro_test(signature_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/signature_test.cc
  LIBS kestro_platform kestro_testing_signing)
