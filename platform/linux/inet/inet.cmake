# HTTP requests over libcurl, part of kestro_platform (included by
# platform/CMakeLists.txt once kestro_platform exists), and their tests.
find_package(CURL REQUIRED)

target_sources(kestro_platform PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/portable/inet/body_buffer.cc
  ${CMAKE_CURRENT_LIST_DIR}/curl_library.cc
  ${CMAKE_CURRENT_LIST_DIR}/inet.cc)
# libcurl is loaded on the first request (inet/curl_library.h), so no program links it and a
# start does not load it: only curl's headers are used here, for its types and constants.
target_include_directories(kestro_platform PRIVATE
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(kestro_platform PRIVATE
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_COMPILE_DEFINITIONS>)
target_link_libraries(kestro_platform PRIVATE ${CMAKE_DL_LIBS})

# The tests talk to the reference service on loopback.
kestro_test(inet_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/inet_test.cc
  LIBS kestro_platform kestro_testing kestro_reference_service)
# A process of its own: it names a missing library before its first request.
kestro_test(inet_library_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/curl_library_test.cc
  LIBS kestro_platform)
target_include_directories(inet_library_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..
  $<TARGET_PROPERTY:CURL::libcurl,INTERFACE_INCLUDE_DIRECTORIES>)
# The browser's user is chosen by a part of the layer the tests reach directly.
target_include_directories(inet_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
