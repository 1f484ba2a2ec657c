# The dial-up facility's Linux host code, part of kestro_platform (included by
# platform/CMakeLists.txt once kestro_platform exists), and its tests.
target_sources(kestro_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/caller_watch.cc
  ${CMAKE_CURRENT_LIST_DIR}/connection_records.cc
  ${CMAKE_CURRENT_LIST_DIR}/dial.cc
  ${CMAKE_CURRENT_LIST_DIR}/dial_fields.cc
  ${CMAKE_CURRENT_LIST_DIR}/dial_watcher.cc
  ${CMAKE_CURRENT_LIST_DIR}/dialer_program.cc
  ${CMAKE_CURRENT_LIST_DIR}/dialer_reports.cc
  ${CMAKE_CURRENT_LIST_DIR}/error_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/phonebook.cc
  ${CMAKE_CURRENT_LIST_DIR}/process_identity.cc
  ${CMAKE_CURRENT_LIST_DIR}/ras_places.cc)

# The tests dial through the scripted dialer and run the rasdial and cmdIKE stand-ins; a few
# reach the facility's private records (through platform/linux) to plant a stale one.
kestro_test(ras_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ras_test_support.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/phonebook_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/dialer_reports_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/error_text_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/dial_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/tun_dial_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/stand_in_programs_test.cc
  LIBS kestro_platform kestro_testing kestro_scripted_dialer_support)
target_include_directories(ras_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(ras_tests PRIVATE
  RASDIAL_PATH="$<TARGET_FILE:rasdial>"
  CMDIKE_PATH="$<TARGET_FILE:cmdIKE>")
add_dependencies(ras_tests rasdial cmdIKE)
# Script delays and rasdial's 60-second limit run at a twentieth of their length.
set_property(TEST ras_tests APPEND PROPERTY ENVIRONMENT "KESTRO_TIME_SCALE=0.05")
