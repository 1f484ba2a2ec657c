# The Windows build: every deliverable, from the same sources, with GoogleTest cross-built
# from Debian's sources; the tests that need what only the build host has (network
# namespaces, the demo world) stay in the Linux build, and the build says which.

# GoogleTest is built as its own project wants, without the warnings and the GBK execution
# character set this build gives its own sources.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main gmock gmock_main)
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS "")
endforeach()

# RapidXML is headers only and portable; the cross compiler does not look in the host's
# /usr/include, so its folder alone is put on the path of every target.
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/rapidxml-include")
file(CREATE_LINK /usr/include/rapidxml "${CMAKE_BINARY_DIR}/rapidxml-include/rapidxml" SYMBOLIC)
include_directories(SYSTEM "${CMAKE_BINARY_DIR}/rapidxml-include")

add_subdirectory(testing)
add_subdirectory(platform)

# The platform facilities this host does not implement yet: a facility is there once the
# layer's Windows sources hold its implementation (windows/X.cc or windows/X/X.cc, or a
# shared one in portable/). A module's CMakeLists adds a program only when every facility it
# links is there (`"inet" IN_LIST KESTRO_MISSING_FACILITIES`); on Linux the list is empty.
get_target_property(kestro_platform_sources kestro_platform SOURCES)
file(GLOB kestro_facility_headers RELATIVE "${PROJECT_SOURCE_DIR}/platform/include/platform"
     "${PROJECT_SOURCE_DIR}/platform/include/platform/*.h")
set(KESTRO_MISSING_FACILITIES "")
foreach(header IN LISTS kestro_facility_headers)
  string(REGEX REPLACE "\\.h$" "" facility "${header}")
  if(facility STREQUAL "export")  # the per-host header, no implementation
    continue()
  endif()
  set(found OFF)
  foreach(source IN LISTS kestro_platform_sources)
    if(source MATCHES "(^|/)(windows|portable)/${facility}(/${facility})?\\.cc$")
      set(found ON)
    endif()
  endforeach()
  if(NOT found)
    list(APPEND KESTRO_MISSING_FACILITIES "${facility}")
  endif()
endforeach()

# The reference service (testing/service) is a program of the build host: Debian's cpp-httplib
# is compiled for it alone. The tests under Wine start the Linux build's kestro-service as a
# host program (testing/windows/service_process.cc); without that build they are left out.

# Says once, at configure time, what of a module waits for which facility or test service.
function(kestro_not_on_windows_yet what reason)
  message(STATUS "Windows build: ${what} not built yet (${reason})")
endfunction()

include(KestroWindowsData)
add_subdirectory(common)
add_subdirectory(triple)
add_subdirectory(scribe)
add_subdirectory(ui)
add_subdirectory(engine)
add_subdirectory(service)
add_subdirectory(webpage)
add_subdirectory(client)
add_subdirectory(skin)
add_subdirectory(uninstall)
add_subdirectory(upgrader)
add_subdirectory(platform/programs/certmgr)
add_subdirectory(setup)

message(STATUS "Windows build: facilities not built for Windows yet: ${KESTRO_MISSING_FACILITIES}")
message(STATUS "Windows build: Kestro.exe, KestroSetup.exe, Uninstall.exe, AutoUpgrader.exe, KestroTriple.dll, "
               "Scribe.dll, Dialnet.dll, certmgr.exe, cmdIKE.exe, the skins and the data files, with the tests "
               "that run under Wine (README.md, Windows)")
