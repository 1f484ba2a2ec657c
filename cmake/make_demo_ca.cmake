# cmake -DPKI=... -DFOLDER=... -P make_demo_ca.cmake
# Makes FOLDER/ca.key (readable by its owner only) and FOLDER/ca.crt, a self-signed ECDSA CA
# for the demo world's nodes. pki is told which plugins to load, so it does not complain of
# every plugin it was built without.
file(MAKE_DIRECTORY "${FOLDER}")
file(CHMOD "${FOLDER}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
file(WRITE "${FOLDER}/pki.conf" "pki {\n  load = random nonce openssl pem pkcs1 pkcs8 x509 pubkey\n}\n")
set(ENV{STRONGSWAN_CONF} "${FOLDER}/pki.conf")

# Both files are written under other names and renamed once whole, so an interrupted build
# leaves neither and the next one makes them again.
execute_process(COMMAND "${PKI}" --gen --type ecdsa --size 256 --outform pem
                OUTPUT_FILE "${FOLDER}/ca.key.new" RESULT_VARIABLE generated)
file(CHMOD "${FOLDER}/ca.key.new" FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
if(NOT generated EQUAL 0)
  file(REMOVE "${FOLDER}/ca.key.new")
  message(FATAL_ERROR "pki could not make the demo CA's key")
endif()
execute_process(COMMAND "${PKI}" --self --ca --lifetime 3650 --in "${FOLDER}/ca.key.new"
                        --dn "C=CN, O=Kestro Demo, CN=Kestro Demo Node CA" --outform pem
                OUTPUT_FILE "${FOLDER}/ca.crt.new" RESULT_VARIABLE signed)
if(NOT signed EQUAL 0)
  file(REMOVE "${FOLDER}/ca.key.new" "${FOLDER}/ca.crt.new")
  message(FATAL_ERROR "pki could not sign the demo CA's certificate")
endif()
file(RENAME "${FOLDER}/ca.key.new" "${FOLDER}/ca.key")
file(RENAME "${FOLDER}/ca.crt.new" "${FOLDER}/ca.crt")
