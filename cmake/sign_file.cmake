# cmake -DOPENSSL=... -DKEY=... -DFILE=... -P sign_file.cmake
# Writes FILE.sig, the signature of FILE by KEY over SHA-256 (DER), through a temporary name.
execute_process(COMMAND "${OPENSSL}" dgst -sha256 -sign "${KEY}" -out "${FILE}.sig.new" "${FILE}"
                RESULT_VARIABLE signed)
if(NOT signed EQUAL 0)
  file(REMOVE "${FILE}.sig.new")
  message(FATAL_ERROR "openssl could not sign ${FILE}")
endif()
file(RENAME "${FILE}.sig.new" "${FILE}.sig")
