# Settings of the build: one generated header holds their defaults; common/build_settings.cc
# reads the environment overrides.
set(KESTRO_WEB_HOST "www.kestro.example" CACHE STRING "The service's web host (sign-in, reports, account pages)")
set(KESTRO_CONTROL_HOST "ctl.kestro.example" CACHE STRING "The control server (manifests, catalogue, nodes, load)")
set(KESTRO_CHAT_HOST "chat.kestro.example" CACHE STRING "The customer-service chat host")
set(KESTRO_SERVICE_ACCOUNT "800012345" CACHE STRING "The customer-service account number")
set(KESTRO_AGREEMENT_HOST "www.kestro.example" CACHE STRING "The host of the installer's agreement page")
set(KESTRO_PUBLISHER "Kestro Network" CACHE STRING "The publisher's name")
set(KESTRO_CIPHER_KEY "4B7A51E09FD2C86E0D3F7A9154BE26C8" CACHE STRING "The system cipher key, 32 hexadecimal digits")

set(KESTRO_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_defaults.h.in"
               "${KESTRO_GENERATED_DIR}/kestro/build_defaults.h" @ONLY)
