# The tests of IP Helper and the route claims on Windows (included by windows.cmake): the
# reading calls against what Wine really answers, and route changes and the claims' sweep
# against the test-only iphlpapi.dll (testing/windows/iphlpapi_double), since Wine's route
# changes change nothing.
kestro_test(iphelper_tests
  SOURCES tests/dotted_test.cc windows/iphelper/tests/system_tables_test.cc
  LIBS kestro_platform kestro_testing)

add_executable(route_claim_child windows/iphelper/tests/route_claim_child.cc)
target_link_libraries(route_claim_child PRIVATE kestro_platform)
set_target_properties(route_claim_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")

kestro_test(iphelper_route_tests
  SOURCES windows/iphelper/tests/machine_fixture.cc windows/iphelper/tests/route_changes_test.cc
          windows/iphelper/tests/route_claims_test.cc
  LIBS kestro_platform kestro_testing kestro_iphlpapi_machine)
# The claims test reads the records as the shared rules write them.
target_include_directories(iphelper_route_tests PRIVATE portable)
add_dependencies(iphelper_route_tests iphlpapi_double route_claim_child)
set_property(TEST iphelper_route_tests APPEND PROPERTY ENVIRONMENT "${IPHLPAPI_DOUBLE_OVERRIDES}")
