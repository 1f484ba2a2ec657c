# The product archive: the installation folder packed into one ZIP at build time, after every
# target that puts something into that folder.
#
#   kestro_product_archive(TARGET name ARCHIVE path PACKER tool EXCLUDE names...)
#
# The packing command runs at every build but rewrites the archive only when the folder has
# changed, and the archive is declared a by-product so that what embeds it is rebuilt only
# then.
function(kestro_product_archive)
  cmake_parse_arguments(ARG "" "TARGET;ARCHIVE;PACKER" "EXCLUDE" ${ARGN})
  set(excludes "")
  foreach(name ${ARG_EXCLUDE})
    list(APPEND excludes --exclude "${name}")
  endforeach()
  add_custom_target(${ARG_TARGET} ALL
    COMMAND ${ARG_PACKER} "${KESTRO_STAGE_DIR}" "${ARG_ARCHIVE}" ${excludes}
    BYPRODUCTS "${ARG_ARCHIVE}"
    COMMENT "Packing the installation folder"
    VERBATIM)
  # Once every folder of the build is read, the archive waits for all that fills the folder.
  # (A deferred call reads its arguments when it runs: the name is written into it now.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _kestro_archive_after_stage \"${ARG_TARGET}\")")
endfunction()

function(_kestro_collect_targets directory out)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(child ${children})
    _kestro_collect_targets("${child}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every target that writes into the installation folder: programs and libraries built there,
# and the build's custom targets (data files, skins, images).
function(_kestro_archive_after_stage archiveTarget)
  _kestro_collect_targets("${CMAKE_SOURCE_DIR}" targets)
  foreach(target ${targets})
    if(target STREQUAL archiveTarget)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(runtime ${target} RUNTIME_OUTPUT_DIRECTORY)
    get_target_property(library ${target} LIBRARY_OUTPUT_DIRECTORY)
    get_target_property(outside ${target} KESTRO_OUTSIDE_INSTALLATION)
    if(outside)
      continue()
    endif()
    if(type STREQUAL "UTILITY" OR runtime STREQUAL "${KESTRO_STAGE_DIR}" OR library STREQUAL "${KESTRO_STAGE_DIR}")
      add_dependencies(${archiveTarget} ${target})
    endif()
  endforeach()
endfunction()
