# What the tests built for Windows share: temporary folders, the environment, reading files.
add_library(kestro_testing STATIC files.cc windows/programs_together.cc windows/scoped_environment.cc
            windows/temp_dir.cc)
target_link_libraries(kestro_testing PUBLIC GTest::gtest)
target_include_directories(kestro_testing PUBLIC include)

# The deliverables' version resources, read back through the system's version calls.
kestro_test(version_resources_tests SOURCES windows/tests/version_resources_test.cc LIBS version)
target_compile_definitions(version_resources_tests PRIVATE KESTRO_PUBLISHER="${KESTRO_PUBLISHER}")
add_dependencies(version_resources_tests KestroTriple Scribe)

# The IP Helper double for tests of route changes, which Wine accepts and forgets.
include(windows/iphlpapi_double/iphlpapi_double.cmake)
