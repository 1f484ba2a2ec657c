# HTTP requests over WinINet, part of kestro_platform (included by platform/windows/windows.cmake
# once kestro_platform exists), and their tests. WinINet is loaded at the first request, not
# linked.
target_sources(kestro_platform PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/portable/inet/body_buffer.cc
  ${CMAKE_CURRENT_LIST_DIR}/inet.cc)

# The tests talk to a server of their own on loopback, and to the reference service when the
# test run has started it (tools/windows-tests.sh).
kestro_test(inet_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/inet_test.cc ${CMAKE_CURRENT_LIST_DIR}/tests/inet_service_test.cc
  LIBS kestro_platform ws2_32)
