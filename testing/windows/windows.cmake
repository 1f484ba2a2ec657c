# What the tests built for Windows share: temporary folders, the environment, reading files,
# programs run with an input, a recorder of a program's arguments.
add_library(kestro_testing STATIC files.cc windows/argument_recorder.cc windows/program_run.cc
            windows/programs_together.cc windows/scoped_environment.cc windows/temp_dir.cc)
target_link_libraries(kestro_testing PUBLIC GTest::gtest)
target_include_directories(kestro_testing PUBLIC include)

# The program the argument recorder puts in place of one the product starts.
add_executable(kestro-argument-recorder windows/argument_recorder_main.cc)
set_target_properties(kestro-argument-recorder PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")
set_property(SOURCE windows/argument_recorder.cc APPEND PROPERTY COMPILE_DEFINITIONS
             KESTRO_ARGUMENT_RECORDER="$<TARGET_FILE:kestro-argument-recorder>")
add_dependencies(kestro_testing kestro-argument-recorder)

# The deliverables' version resources, read back through the system's version calls.
kestro_test(version_resources_tests SOURCES windows/tests/version_resources_test.cc LIBS version)
# The installer lies outside the installation folder (on drive Z: under Wine).
target_compile_definitions(version_resources_tests PRIVATE KESTRO_PUBLISHER="${KESTRO_PUBLISHER}"
                           KESTRO_SETUP_PROGRAM="Z:$<TARGET_FILE:KestroSetup>")
add_dependencies(version_resources_tests KestroTriple Scribe Dialnet Kestro AutoUpgrader Uninstall KestroSetup)

# The dial-up service's test double and what tests that dial share; the in-memory routing
# table.
add_subdirectory(windows/ras_double)
add_subdirectory(fake_iphelper)

# The IP Helper double for tests of route changes, which Wine accepts and forgets.
include(windows/iphlpapi_double/iphlpapi_double.cmake)

# The reference service: the build host's kestro-service (from the Linux build, which runs
# first), started under Wine as a host program (windows/service_process.cc). Without it the
# tests against the service are left out, saying so.
set(KESTRO_HOST_SERVICE "${PROJECT_SOURCE_DIR}/build/tests/kestro-service" CACHE FILEPATH
    "The build host's kestro-service, which the Windows tests under Wine talk to")
if(EXISTS "${KESTRO_HOST_SERVICE}")
  add_library(kestro_reference_service STATIC service/reference_service.cc windows/service_process.cc)
  target_include_directories(kestro_reference_service PRIVATE service)
  target_link_libraries(kestro_reference_service PUBLIC kestro_testing PRIVATE kestro_platform)
  target_compile_definitions(kestro_reference_service PRIVATE
    KESTRO_SERVICE_PATH="${KESTRO_HOST_SERVICE}"
    KESTRO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/testing/fixtures")
endif()

# Signing keys of the tests' own, over BCrypt.
add_library(kestro_testing_signing STATIC windows/signing_key.cc)
target_include_directories(kestro_testing_signing PUBLIC include)
target_link_libraries(kestro_testing_signing PRIVATE bcrypt crypt32)

include(${CMAKE_CURRENT_LIST_DIR}/netns_wine/netns_wine.cmake)

# A stand-in for a program of an installation that records its command lines and runs the
# real one (the engine's tests put it in cmdIKE's place).
add_executable(command_recorder windows/command_recorder.cc)
set_target_properties(command_recorder PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")

# The client's figures under Wine (tools/windows-tests.sh prints them): start-up to the
# painted login window beside a bare Win32 window, and idle CPU; the signed-in client's idle
# CPU. They start the programs from outside, so they are host programs of the tests.
add_executable(client_wine_bench windows/bench/wine_start_bench.cc windows/bench/wine_bench.cc)
add_dependencies(client_wine_bench Kestro ui_start_bare ui_skin_window)
add_executable(client_wine_idle_bench windows/bench/wine_idle_bench.cc windows/bench/wine_bench.cc)
add_dependencies(client_wine_idle_bench Kestro)
foreach(bench client_wine_bench client_wine_idle_bench)
  target_link_libraries(${bench} PRIVATE user32 gdi32 ntdll)
  set_target_properties(${bench} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endforeach()
