# HTTP requests over libcurl and the browser, part of kestro_platform (included by
# platform/CMakeLists.txt once kestro_platform exists), and their tests.
find_package(CURL REQUIRED)

target_sources(kestro_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/body_buffer.cc
  ${CMAKE_CURRENT_LIST_DIR}/inet.cc
  ${CMAKE_CURRENT_LIST_DIR}/../shell.cc
  ${CMAKE_CURRENT_LIST_DIR}/../shell_folders.cc)
# Private, so that only the layer sees curl's headers; kestro_platform is static, so every
# program that links it still links libcurl (CMake passes the library on as link-only).
target_link_libraries(kestro_platform PRIVATE CURL::libcurl)

# The tests talk to the reference service on loopback.
kestro_test(inet_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/inet_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/shell_test.cc
  LIBS kestro_platform kestro_testing kestro_reference_service)
