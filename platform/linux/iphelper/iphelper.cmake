# The routing table and adapters over rtnetlink (libnl-route-3), part of kestro_platform
# (included by platform/CMakeLists.txt once kestro_platform exists), and their tests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBNL_ROUTE REQUIRED IMPORTED_TARGET libnl-route-3.0)

target_sources(kestro_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/adapters.cc
  ${CMAKE_CURRENT_LIST_DIR}/dotted.cc
  ${CMAKE_CURRENT_LIST_DIR}/error_numbers.cc
  ${CMAKE_CURRENT_LIST_DIR}/forward_table.cc
  ${CMAKE_CURRENT_LIST_DIR}/iphelper.cc
  ${CMAKE_CURRENT_LIST_DIR}/interface_addresses.cc
  ${CMAKE_CURRENT_LIST_DIR}/ipv4.cc
  ${CMAKE_CURRENT_LIST_DIR}/resolv_conf.cc
  ${CMAKE_CURRENT_LIST_DIR}/resolved_dns.cc
  ${CMAKE_CURRENT_LIST_DIR}/route_changes.cc
  ${CMAKE_CURRENT_LIST_DIR}/route_socket.cc)
# Private, so that only the layer sees the netlink headers; kestro_platform is static, so
# every program that links it still links libnl (CMake passes the library on as link-only).
# resolved is asked over D-Bus through GIO, which the desktop's GTK brings anyway.
pkg_check_modules(IPHELPER_GIO REQUIRED IMPORTED_TARGET gio-2.0)
target_link_libraries(kestro_platform PRIVATE PkgConfig::LIBNL_ROUTE PkgConfig::IPHELPER_GIO)

# The tests: unit tests of the pure parts (reaching the private headers through
# platform/linux), and tests in network namespaces they make, skipped without root.
add_executable(iphelper_dns_probe ${CMAKE_CURRENT_LIST_DIR}/tests/dns_probe.cc)
target_link_libraries(iphelper_dns_probe PRIVATE kestro_platform)
set_target_properties(iphelper_dns_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")

kestro_test(iphelper_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/routing_stage.cc
          ${PROJECT_SOURCE_DIR}/platform/tests/dotted_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/resolv_conf_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/forward_table_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/route_changes_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/adapters_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/dns_servers_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/route_claims_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/resolved_dns_test.cc
  LIBS kestro_platform kestro_testing kestro_netns kestro_scripted_dialer_support)
target_include_directories(iphelper_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(iphelper_tests PRIVATE DNS_PROBE_PATH="$<TARGET_FILE:iphelper_dns_probe>"
                                                 RESOLVED_STAND_IN_PATH="$<TARGET_FILE:resolved_stand_in>")
add_dependencies(iphelper_tests iphelper_dns_probe resolved_stand_in)

# How fast routes go in: the facility against `ip -batch`, in a namespace (run by hand).
if(KESTRO_BENCHMARKS)
  add_executable(route_bench ${CMAKE_CURRENT_LIST_DIR}/bench/route_bench.cc)
  target_link_libraries(route_bench PRIVATE kestro_platform kestro_netns kestro_testing)
  set_target_properties(route_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
