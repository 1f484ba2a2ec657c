# The IKEv2 dialer (strongSwan's charon behind the dial-up facility), the L2TP and PPTP
# dialers' refusal, the trusted roots certmgr fills, and their tests. Included by
# platform/CMakeLists.txt. Host code: UTF-8 literals.
add_library(kestro_ikev2 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/charon_instance.cc
  ${CMAKE_CURRENT_LIST_DIR}/dialer_request.cc
  ${CMAKE_CURRENT_LIST_DIR}/failure_reason.cc
  ${CMAKE_CURRENT_LIST_DIR}/trusted_roots.cc
  ${CMAKE_CURRENT_LIST_DIR}/vici_client.cc
  ${CMAKE_CURRENT_LIST_DIR}/vici_message.cc)
target_include_directories(kestro_ikev2 PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kestro_ikev2 PUBLIC kestro_platform)
target_compile_options(kestro_ikev2 PRIVATE -fexec-charset=UTF-8)

add_executable(ikev2-dialer ${CMAKE_CURRENT_LIST_DIR}/ikev2_dialer.cc)
target_link_libraries(ikev2-dialer PRIVATE kestro_ikev2)
target_compile_options(ikev2-dialer PRIVATE -fexec-charset=UTF-8)
kestro_deliverable(ikev2-dialer)

# One source, installed under both names.
foreach(dialer l2tp-dialer pptp-dialer)
  add_executable(${dialer} ${CMAKE_CURRENT_LIST_DIR}/ppp_dialer.cc)
  target_include_directories(${dialer} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
  target_compile_options(${dialer} PRIVATE -fexec-charset=UTF-8)
  kestro_deliverable(${dialer})
endforeach()

# The dial tests run the dialers from the staging folder through the dial-up facility,
# against the IKEv2 test node, and run certmgr.
kestro_test(ikev2_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/vici_message_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/failure_reason_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/dialer_request_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/certmgr_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/ikev2_dial_test.cc
  LIBS kestro_ikev2 kestro_testing kestro_ike_node kestro_netns)
target_compile_definitions(ikev2_tests PRIVATE
  KESTRO_STAGE_DIR="${KESTRO_STAGE_DIR}"
  CERTMGR_PATH="$<TARGET_FILE:certmgr>")
target_include_directories(ikev2_tests PRIVATE ${PROJECT_SOURCE_DIR}/testing)
add_dependencies(ikev2_tests ikev2-dialer l2tp-dialer pptp-dialer certmgr)
