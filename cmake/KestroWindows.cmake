# The Windows build: the modules that build for Windows so far, with GoogleTest cross-built
# from Debian's sources. The rest of the system (engine, programs) is not built for Windows
# yet; the build says so.

# GoogleTest is built as its own project wants, without the warnings and the GBK execution
# character set this build gives its own sources.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "")
endforeach()

add_subdirectory(testing)
add_subdirectory(platform)
add_subdirectory(common)
add_subdirectory(triple)
add_subdirectory(scribe)
add_subdirectory(ui)

message(STATUS "Windows build: KestroTriple.dll and Scribe.dll with their tests, the platform "
               "facilities built so far, and the windows framework with its renderer and its Win32 "
               "desktop backend; not built for Windows yet: Dialnet.dll, "
               "the programs, and the facilities they need (README.md, Windows)")
