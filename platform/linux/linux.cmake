# The Linux implementation of the layer, its tests, fuzz targets and the host's programs.
add_library(kestro_platform STATIC
  linux/ansi.cc
  linux/browser_user.cc
  linux/child_process.cc
  linux/clock.cc
  linux/console.cc
  linux/file_io.cc
  linux/find_file.cc
  linux/drives.cc
  linux/file_replacement.cc
  linux/fs.cc
  linux/fs_folders.cc
  linux/host_path.cc
  linux/library.cc
  linux/ini_document.cc
  linux/locked_file.cc
  linux/places.cc
  linux/power.cc
  linux/profile.cc
  linux/registry.cc
  linux/registry_hive.cc
  linux/resolve.cc
  linux/route_claims.cc
  linux/services.cc
  linux/elevation.cc
  portable/ethernet_configuration.cc
  portable/profile_rules.cc
  portable/route_claims.cc
  portable/sync.cc
  portable/time_scale.cc
  portable/window_record.cc
  linux/windows.cc
  linux/process.cc
  portable/process_command_line.cc
  linux/process_resolve.cc
  linux/process_table.cc
  linux/resources/resources.cc
  linux/shell.cc
  linux/shell_folders.cc
  linux/shortcuts.cc)
target_include_directories(kestro_platform PRIVATE linux portable)
target_link_libraries(kestro_platform PUBLIC kestro_platform_headers)

kestro_test(platform_tests
  SOURCES tests/ansi_test.cc tests/fs_test.cc tests/fs_files_test.cc tests/profile_test.cc
          tests/profile_routines_test.cc tests/clock_test.cc tests/command_line_test.cc
          tests/registry_test.cc tests/sync_test.cc tests/process_test.cc tests/fs_folders_test.cc
          tests/process_table_test.cc tests/shortcuts_test.cc tests/shell_test.cc tests/resolve_test.cc
  LIBS kestro_platform kestro_testing)
# The shell's tests reach the choice of the browser's user, which is private to the host.
target_include_directories(platform_tests PRIVATE linux)
kestro_test(platform_resources_tests SOURCES tests/resources_test.cc LIBS kestro_platform kestro_testing)
kestro_embed_resources(platform_resources_tests RESOURCES
  XML 132 tests/resources/skin.xml
  ZIP 137 tests/resources/binary.bin
  PNG 137 tests/resources/empty.txt)
target_compile_definitions(platform_resources_tests PRIVATE
  KESTRO_RESOURCE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/tests/resources")
# The restart request, through its recording seam only.
kestro_test(power_tests SOURCES tests/power_test.cc LIBS kestro_platform kestro_testing)
kestro_test(platform_windows_tests SOURCES tests/windows_test.cc tests/window_records_test.cc LIBS kestro_platform kestro_testing)

# The dial-up facility: its sources and tests are listed apart.
include(linux/ras/ras.cmake)

# The routing table and adapters, over rtnetlink.
include(linux/iphelper/iphelper.cmake)

# HTTP and the browser.
include(linux/inet/inet.cmake)

# Signatures of the publisher.
include(linux/signature/signature.cmake)

# ICMP echo and host-name resolution.
include(linux/icmp/icmp.cmake)

# The IKEv2 dialer over strongSwan, and the L2TP/PPTP dialers.
include(linux/ikev2/ikev2.cmake)

# Stand-ins for the outside programs the system starts.
add_subdirectory(programs)

# Host code: its literals are for the host, which speaks UTF-8. (The standard <chrono> header
# also cannot be compiled for a GBK execution character set, and the clock needs it.)
target_compile_options(kestro_platform PRIVATE -fexec-charset=UTF-8)
