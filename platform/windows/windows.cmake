# The Windows implementation of the layer: thin passes to the Win32 API. The facilities built
# so far are those the cipher, the log writer and the settings file need, and the registry,
# processes, the console, host-name lookup, ICMP echo, the service manager, the restart and
# the shell (pages, special folders, shortcuts) and the window records; the rest of the layer (elevation, inet,
# iphelper, ras, resources, route_claims, signature) is not built for Windows yet, so a module that needs one does not link.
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
  windows/library.cc
  windows/places.cc
  windows/power.cc
  windows/process.cc
  windows/profile.cc
  windows/registry.cc
  windows/resolve.cc
  windows/services.cc
  windows/shell.cc
  windows/shell_folders.cc
  windows/shortcuts.cc
  windows/windows.cc
  portable/process_command_line.cc
  portable/profile_rules.cc
  portable/sync.cc
  portable/time_scale.cc
  portable/window_record.cc)
target_include_directories(kestro_platform PRIVATE windows portable)
target_link_libraries(kestro_platform PUBLIC kestro_platform_headers PRIVATE ole32 shell32 uuid ws2_32)
# Host code: its literals are for the host (see linux/linux.cmake).
target_compile_options(kestro_platform PRIVATE -fexec-charset=UTF-8)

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

# The window records: within one process, and records whose process has gone.
kestro_test(platform_windows_tests SOURCES tests/window_records_test.cc windows/tests/window_records_liveness_test.cc
            LIBS kestro_platform kestro_testing)
target_include_directories(platform_windows_tests PRIVATE windows)
