# The administrator manifest of a program: on Windows the program's manifest resource
# (RT_MANIFEST, id 1, the one the loader reads) asks for "requireAdministrator", so the system
# asks for the rights before the program starts. Elsewhere a program checks its rights at its
# start (platform/elevation.h), and this does nothing. COMMON_CONTROLS: the manifest also asks
# for version 6 of the common controls.
#   kestro_admin_manifest(target [COMMON_CONTROLS])
function(kestro_admin_manifest target)
  if(NOT KESTRO_HOST STREQUAL "windows")
    return()
  endif()
  cmake_parse_arguments(ARG "COMMON_CONTROLS" "" "" ${ARGN})
  set(manifest "${PROJECT_SOURCE_DIR}/cmake/windows/admin.manifest")
  if(ARG_COMMON_CONTROLS)
    set(manifest "${PROJECT_SOURCE_DIR}/cmake/windows/admin_common_controls.manifest")
  endif()
  set(rc "${CMAKE_BINARY_DIR}/manifest/${target}.rc")
  file(CONFIGURE OUTPUT "${rc}" CONTENT "1 24 \"${manifest}\"\n")
  target_sources(${target} PRIVATE "${rc}")
  set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${manifest}")
endfunction()
