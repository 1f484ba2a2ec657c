# What the Windows installation folder holds beside its programs that tools of the build host
# make: the enciphered address lists (kestro-acl) and the product archive's packer
# (kestro-pack, over minizip, which has no MinGW package). They are the Linux build's tools;
# the Linux build runs first (tools/test.sh), or KESTRO_HOST_TOOLS names another folder of
# them.
set(KESTRO_HOST_TOOLS "${PROJECT_SOURCE_DIR}/build/tools" CACHE PATH
    "The build host's tools folder (kestro-acl, kestro-pack) the Windows build runs")
set(KESTRO_HOST_ACL "${KESTRO_HOST_TOOLS}/kestro-acl")
set(KESTRO_HOST_PACK "${KESTRO_HOST_TOOLS}/kestro-pack")
if(NOT EXISTS "${KESTRO_HOST_ACL}" OR NOT EXISTS "${KESTRO_HOST_PACK}")
  message(FATAL_ERROR "The Windows build runs the build host's kestro-acl and kestro-pack, which "
                      "${KESTRO_HOST_TOOLS} lacks: build the Linux tree first (cmake --build build), "
                      "or name their folder with -DKESTRO_HOST_TOOLS=FOLDER")
endif()

# The route list shipped beside the engine, and the carrier list the client looks the user's
# address up in, enciphered from their plain sources.
foreach(list ArraySet ipip)
  add_custom_command(
    OUTPUT "${KESTRO_STAGE_DIR}/${list}.acl"
    COMMAND "${KESTRO_HOST_ACL}" encipher "${PROJECT_SOURCE_DIR}/data/${list}.txt" "${KESTRO_STAGE_DIR}/${list}.acl"
    DEPENDS "${KESTRO_HOST_ACL}" "${PROJECT_SOURCE_DIR}/data/${list}.txt"
    COMMENT "Enciphering ${list}.acl")
endforeach()
add_custom_target(kestro_data ALL DEPENDS "${KESTRO_STAGE_DIR}/ArraySet.acl")
add_custom_target(kestro_carrier_list ALL DEPENDS "${KESTRO_STAGE_DIR}/ipip.acl")
