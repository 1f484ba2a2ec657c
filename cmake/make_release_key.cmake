# cmake -DOPENSSL=... -DKEY=... -P make_release_key.cmake
# Makes KEY, a P-256 private key (PEM) readable by its owner only, in a folder only its owner
# enters. Written under another name and renamed once whole, so an interrupted build leaves
# no half key.
get_filename_component(folder "${KEY}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(TOUCH "${KEY}.new")
file(CHMOD "${KEY}.new" FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
execute_process(COMMAND "${OPENSSL}" genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "${KEY}.new"
                RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  file(REMOVE "${KEY}.new")
  message(FATAL_ERROR "openssl could not make the release key")
endif()
file(RENAME "${KEY}.new" "${KEY}")
