# ICMP echo, part of kestro_platform (included by platform/CMakeLists.txt once
# kestro_platform exists), and its tests.
target_sources(kestro_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/icmp.cc)

# Echoes go to loopback, or into network namespaces the tests make (skipped without root).
kestro_test(icmp_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/icmp_test.cc
  LIBS kestro_platform kestro_testing kestro_netns)
