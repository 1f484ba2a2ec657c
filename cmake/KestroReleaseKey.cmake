# The release key: the build signs the installer it makes with its private half, and the
# updater runs a downloaded installer only when that signature verifies against the public
# half, which the programs carry as the build setting ReleaseKey (common/build_settings.h).
# A release names the publisher's private key (PEM) with KESTRO_RELEASE_SIGNING_KEY. Without
# it the build makes one with openssl in the build tree (KESTRO_RELEASE_KEY_DIR, readable by
# its owner only), like the demo node CA; no private key ever reaches the installation.
set(KESTRO_RELEASE_SIGNING_KEY "" CACHE FILEPATH "PEM file of the release signing key; empty: a key made by the build")

find_program(KESTRO_OPENSSL openssl)
if(NOT KESTRO_OPENSSL)
  message(FATAL_ERROR "openssl makes the release key and signs the installer: install openssl (tools/install-deps.sh)")
endif()

set(KESTRO_RELEASE_KEY_HEADER "${KESTRO_GENERATED_DIR}/kestro/release_key.h")
if(KESTRO_RELEASE_SIGNING_KEY)
  if(NOT EXISTS "${KESTRO_RELEASE_SIGNING_KEY}")
    message(FATAL_ERROR "KESTRO_RELEASE_SIGNING_KEY names ${KESTRO_RELEASE_SIGNING_KEY}, which does not exist")
  endif()
  set(KESTRO_RELEASE_KEY_DIR "")
  set(KESTRO_RELEASE_KEY_FILE "${KESTRO_RELEASE_SIGNING_KEY}")
  set(make_key OFF)
else()
  set(KESTRO_RELEASE_KEY_DIR "${CMAKE_BINARY_DIR}/release-key")
  set(KESTRO_RELEASE_KEY_FILE "${KESTRO_RELEASE_KEY_DIR}/release.key")
  set(make_key ON)
  add_custom_command(
    OUTPUT "${KESTRO_RELEASE_KEY_FILE}"
    COMMAND "${CMAKE_COMMAND}" -DOPENSSL=${KESTRO_OPENSSL} -DKEY=${KESTRO_RELEASE_KEY_FILE}
            -P "${CMAKE_CURRENT_LIST_DIR}/make_release_key.cmake"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/make_release_key.cmake"
    COMMENT "Making the release key")
endif()

add_custom_command(
  OUTPUT "${KESTRO_RELEASE_KEY_HEADER}"
  COMMAND "${CMAKE_COMMAND}" -DOPENSSL=${KESTRO_OPENSSL} -DKEY=${KESTRO_RELEASE_KEY_FILE}
          -DHEADER=${KESTRO_RELEASE_KEY_HEADER} -P "${CMAKE_CURRENT_LIST_DIR}/release_key_header.cmake"
  DEPENDS "${KESTRO_RELEASE_KEY_FILE}" "${CMAKE_CURRENT_LIST_DIR}/release_key_header.cmake"
  COMMENT "Writing the release key's public half")
add_custom_target(kestro_release_key DEPENDS "${KESTRO_RELEASE_KEY_HEADER}")
set_target_properties(kestro_release_key PROPERTIES KESTRO_OUTSIDE_INSTALLATION ON)

# Signs FILE, which TARGET makes, into FILE.sig beside it: ECDSA (or RSA) over SHA-256, DER.
function(kestro_sign_file target file)
  add_custom_command(
    OUTPUT "${file}.sig"
    COMMAND "${CMAKE_COMMAND}" -DOPENSSL=${KESTRO_OPENSSL} -DKEY=${KESTRO_RELEASE_KEY_FILE} -DFILE=${file}
            -P "${PROJECT_SOURCE_DIR}/cmake/sign_file.cmake"
    DEPENDS ${target} "${file}" "${KESTRO_RELEASE_KEY_FILE}" "${PROJECT_SOURCE_DIR}/cmake/sign_file.cmake"
    COMMENT "Signing ${file}")
  add_custom_target(${target}_signature ALL DEPENDS "${file}.sig")
  set_target_properties(${target}_signature PROPERTIES KESTRO_OUTSIDE_INSTALLATION ON)
endfunction()
