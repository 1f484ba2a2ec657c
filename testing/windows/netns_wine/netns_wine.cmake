# Windows test programs that talk to addresses inside a network namespace: run under the Linux
# build's kestro-wine-netns (testing/netns/wine_netns.cc), which makes the namespace with the
# given node hosts, starts a wineserver of its own there for a prefix of this build's own
# (made on the first run, kept for later ones) and takes everything down afterwards. Needs
# root; skipped with the reason when the machine cannot, or when the Linux build has not made
# the helper yet.
set(KESTRO_LINUX_BUILD_DIR "${PROJECT_SOURCE_DIR}/build" CACHE PATH
    "The Linux build whose kestro-wine-netns runs the Windows namespace tests")

# kestro_netns_wine_test(target SOURCES ... LIBS ... HOSTS ADDRESS=DELAY|ADDRESS=lost ... [SERVICE])
# SERVICE: the reference service serves the fixtures on the namespace's loopback too, named to
# the program in KESTRO_TEST_SERVICE.
function(kestro_netns_wine_test target)
  cmake_parse_arguments(ARG "SERVICE" "" "SOURCES;LIBS;HOSTS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")
  set(world "")
  foreach(host ${ARG_HOSTS})
    list(APPEND world --host ${host})
  endforeach()
  if(ARG_SERVICE)
    list(APPEND world --service "${PROJECT_SOURCE_DIR}/testing/fixtures")
  endif()
  add_test(NAME ${target}
           COMMAND "${PROJECT_SOURCE_DIR}/testing/windows/netns_wine/run.sh"
                   "${KESTRO_LINUX_BUILD_DIR}/tests/kestro-wine-netns" --prefix "${CMAKE_BINARY_DIR}/wine-prefix-netns"
                   ${world} -- "${KESTRO_WINE}" $<TARGET_FILE:${target}>)
  # One wineserver serves one prefix: these tests take turns with it.
  set_tests_properties(${target} PROPERTIES ENVIRONMENT "${KESTRO_TEST_ENVIRONMENT}" SKIP_RETURN_CODE 77
                                            RESOURCE_LOCK wine-prefix-netns)
endfunction()

# The runner itself, as a Windows program sees it.
kestro_netns_wine_test(netns_wine_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/netns_wine_test.cc
  LIBS iphlpapi wininet ws2_32
  HOSTS 198.18.7.1=10
  SERVICE)
