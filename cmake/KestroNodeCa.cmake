# The node CA certificate the client ships as KestroNode_CA.crt (certmgr adds it to the trusted
# roots at every start; the IKEv2 dialer trusts only those). A release names the service's CA
# with KESTRO_NODE_CA. Without it the build makes a demo CA with strongSwan's pki: its key
# stays in the build tree (KESTRO_DEMO_CA_DIR), where the demo world's VPN node and the IKEv2
# tests issue node certificates with it; only the certificate reaches the installation.
set(KESTRO_NODE_CA "" CACHE FILEPATH "PEM file of the node CA certificate to ship; empty: a demo CA made by the build")

set(KESTRO_NODE_CA_SHIPPED "${KESTRO_STAGE_DIR}/KestroNode_CA.crt")
if(KESTRO_NODE_CA)
  if(NOT EXISTS "${KESTRO_NODE_CA}")
    message(FATAL_ERROR "KESTRO_NODE_CA names ${KESTRO_NODE_CA}, which does not exist")
  endif()
  file(READ "${KESTRO_NODE_CA}" node_ca_text LIMIT 65536)
  if(NOT node_ca_text MATCHES "-----BEGIN CERTIFICATE-----")
    message(FATAL_ERROR "KESTRO_NODE_CA (${KESTRO_NODE_CA}) holds no PEM certificate")
  endif()
  set(KESTRO_DEMO_CA_DIR "")
  set(node_ca_source "${KESTRO_NODE_CA}")
  set(node_ca_depends "${KESTRO_NODE_CA}")
else()
  find_program(KESTRO_PKI pki)
  if(NOT KESTRO_PKI)
    message(FATAL_ERROR "strongSwan's pki makes the demo node CA: install strongswan-pki "
                        "(tools/install-deps.sh), or name a CA certificate with -DKESTRO_NODE_CA=FILE")
  endif()
  set(KESTRO_DEMO_CA_DIR "${CMAKE_BINARY_DIR}/demo-ca")
  set(node_ca_source "${KESTRO_DEMO_CA_DIR}/ca.crt")
  add_custom_command(
    OUTPUT "${KESTRO_DEMO_CA_DIR}/ca.crt" "${KESTRO_DEMO_CA_DIR}/ca.key"
    COMMAND "${CMAKE_COMMAND}" -DPKI=${KESTRO_PKI} -DFOLDER=${KESTRO_DEMO_CA_DIR}
            -P "${CMAKE_CURRENT_LIST_DIR}/make_demo_ca.cmake"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/make_demo_ca.cmake"
    COMMENT "Making the demo node CA")
  set(node_ca_depends "${KESTRO_DEMO_CA_DIR}/ca.crt")
endif()

add_custom_command(
  OUTPUT "${KESTRO_NODE_CA_SHIPPED}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${node_ca_source}" "${KESTRO_NODE_CA_SHIPPED}"
  DEPENDS ${node_ca_depends}
  COMMENT "Shipping the node CA certificate")
add_custom_target(kestro_node_ca ALL DEPENDS "${KESTRO_NODE_CA_SHIPPED}")
