# The Windows implementation of the layer: thin passes to the Win32 API. The facilities built
# so far are those the cipher, the log writer and the settings file need, and the registry,
# processes, the console, host-name lookup, ICMP echo, the service manager, the restart, the
# shell (pages, special folders, shortcuts), HTTP (inet/inet.cmake), the program's own
# resources, the publisher's signatures (signature/signature.cmake), administrator rights,
# windows found by their titles, IP Helper, the route claims and dial-up networking.
add_library(kestro_platform STATIC
  windows/ansi.cc
  windows/browser_user.cc
  windows/clock.cc
  windows/console.cc
  windows/drives.cc
  windows/file_io.cc
  windows/file_replacement.cc
  windows/find_file.cc
  windows/fs.cc
  windows/fs_folders.cc
  windows/icmp/icmp.cc
  windows/iphelper/adapters.cc
  windows/iphelper/dotted.cc
  windows/iphelper/forward_table.cc
  windows/iphelper/iphelper.cc
  windows/iphelper/route_changes.cc
  windows/library.cc
  windows/places.cc
  windows/power.cc
  windows/process.cc
  windows/profile.cc
  windows/registry.cc
  windows/registry_version.cc
  windows/resolve.cc
  windows/resources/resources.cc
  windows/route_claims.cc
  windows/services.cc
  windows/shell.cc
  windows/shell_folders.cc
  windows/shortcuts.cc
  portable/process_command_line.cc
  portable/ethernet_configuration.cc
  portable/profile_rules.cc
  portable/route_claims.cc
  portable/sync.cc
  portable/time_scale.cc)
target_include_directories(kestro_platform PRIVATE windows portable)
target_link_libraries(kestro_platform PUBLIC kestro_platform_headers PRIVATE iphlpapi ole32 oleaut32 shell32 uuid ws2_32)
# Host code: its literals are for the host (see linux/linux.cmake).
target_compile_options(kestro_platform PRIVATE -fexec-charset=UTF-8)
include(windows/ras/ras.cmake)

kestro_test(platform_tests
  SOURCES tests/ansi_test.cc tests/clock_test.cc tests/command_line_test.cc tests/sync_test.cc tests/fs_files_test.cc
          tests/power_test.cc tests/profile_routines_test.cc tests/resolve_test.cc windows/tests/fs_test.cc
          windows/icmp/tests/icmp_test.cc windows/tests/library_test.cc windows/tests/profile_test.cc
          windows/tests/registry_test.cc windows/tests/process_test.cc windows/tests/services_test.cc
          windows/tests/shell_test.cc windows/tests/shortcuts_test.cc

  LIBS kestro_platform kestro_testing)
add_dependencies(platform_tests KestroTriple)
# The tests call the system too, through the layer's view of its header.
target_include_directories(platform_tests PRIVATE windows)

# HTTP requests.
include(windows/inet/inet.cmake)

# Signatures of the publisher.
include(windows/signature/signature.cmake)

# Administrator rights: the token's elevation and the start through the consent prompt; the
# tests' companion program carries the administrator manifest.
target_sources(kestro_platform PRIVATE windows/elevation.cc)
target_link_libraries(kestro_platform PRIVATE advapi32)
add_executable(elevation_helper windows/tests/elevation_helper.cc)
target_include_directories(elevation_helper PRIVATE windows)
target_link_libraries(elevation_helper PRIVATE kestro_platform)
set_target_properties(elevation_helper PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")
kestro_admin_manifest(elevation_helper)
kestro_test(elevation_tests SOURCES windows/tests/elevation_test.cc windows/tests/browser_user_test.cc
  LIBS kestro_platform kestro_testing)
target_include_directories(elevation_tests PRIVATE windows)
add_dependencies(elevation_tests elevation_helper)

# Windows found by their titles across processes; the tests' other process owns a real one.
target_sources(kestro_platform PRIVATE windows/windows.cc)
target_link_libraries(kestro_platform PRIVATE user32)
add_executable(window_owner windows/tests/window_owner.cc)
target_include_directories(window_owner PRIVATE windows)
set_target_properties(window_owner PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")
kestro_test(windows_tests SOURCES windows/tests/windows_test.cc LIBS kestro_platform)
target_include_directories(windows_tests PRIVATE windows)
add_dependencies(windows_tests window_owner)

# The routing table and the adapters, and which routes are ours.
include(windows/iphelper/iphelper.cmake)

# The program's own resources: the shared fixtures, and a block of a megabyte with every byte
# value, made once in the build tree.
set(KESTRO_LARGE_RESOURCE "${CMAKE_CURRENT_BINARY_DIR}/large_resource.bin")
add_custom_command(OUTPUT "${KESTRO_LARGE_RESOURCE}"
  COMMAND sh -c "head -c 1100000 /dev/urandom > \"$1\"" sh "${KESTRO_LARGE_RESOURCE}"
  COMMENT "A megabyte of random bytes for the resources' test" VERBATIM)
add_custom_target(platform_large_resource DEPENDS "${KESTRO_LARGE_RESOURCE}")
kestro_test(platform_resources_tests SOURCES tests/resources_test.cc windows/tests/resources_test.cc
  LIBS kestro_platform kestro_testing)
kestro_embed_resources(platform_resources_tests RESOURCES
  XML 132 tests/resources/skin.xml
  ZIP 137 tests/resources/binary.bin
  PNG 137 tests/resources/empty.txt
  DLL 131 "${KESTRO_LARGE_RESOURCE}")
add_dependencies(platform_resources_tests platform_large_resource)
# Under Wine the build host's files are on drive Z:.
target_compile_definitions(platform_resources_tests PRIVATE
  KESTRO_RESOURCE_FIXTURES="Z:${CMAKE_CURRENT_SOURCE_DIR}/tests/resources"
  KESTRO_LARGE_RESOURCE="Z:${KESTRO_LARGE_RESOURCE}")

# Echoes to node hosts in a namespace of the test's own: two answering after their delays,
# one silent (testing/windows/netns_wine).
kestro_netns_wine_test(icmp_netns_tests
  SOURCES windows/icmp/tests/icmp_netns_test.cc
  LIBS kestro_platform
  HOSTS 198.18.7.1=20 198.18.7.2=150 198.18.7.3=lost)

# The stand-ins of the outside programs that Windows lacks, with their input-line reader
# (whose fuzz target is the Linux build's).
add_library(kestro_stand_in STATIC programs/common/input_line.cc)
target_include_directories(kestro_stand_in PUBLIC programs/common)
add_subdirectory(programs/cmdIKE)
