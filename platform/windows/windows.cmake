# The Windows implementation of the layer: thin passes to the Win32 API. The facilities built
# so far are those the cipher, the log writer and the settings file need, and the registry,
# processes, the console, host-name lookup, ICMP echo, the service manager, the restart,
# the shell (pages, special folders, shortcuts), IP Helper, the route claims and dial-up
# networking; the rest of the layer (elevation, inet, resources, signature, windows) is not
# built for Windows yet, so a module that needs one does not link.
add_library(kestro_platform STATIC
  windows/ansi.cc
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
  windows/resolve.cc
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
target_link_libraries(kestro_platform PUBLIC kestro_platform_headers PRIVATE iphlpapi ole32 shell32 uuid ws2_32)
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

include(windows/iphelper/iphelper.cmake)

# The stand-ins of the outside programs that Windows lacks, with their input-line reader
# (whose fuzz target is the Linux build's).
add_library(kestro_stand_in STATIC programs/common/input_line.cc)
target_include_directories(kestro_stand_in PUBLIC programs/common)
add_subdirectory(programs/cmdIKE)
