# The dial-up facility's Windows host code, part of kestro_platform (included by
# platform/windows/windows.cmake once kestro_platform exists): the system's rasapi32.
target_sources(kestro_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/dial.cc
  ${CMAKE_CURRENT_LIST_DIR}/dial_fields.cc
  ${CMAKE_CURRENT_LIST_DIR}/error_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/phonebook.cc)
target_link_libraries(kestro_platform PUBLIC rasapi32)

# The facility and cmdIKE against the test double of rasapi32 (testing/windows/ras_double),
# which a program finds beside itself.
kestro_test(ras_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ras_test.cc ${CMAKE_CURRENT_LIST_DIR}/tests/cmd_ike_test.cc
  LIBS kestro_platform kestro_testing kestro_scripted_dialer_support kestro_ras_double_messages)
target_include_directories(ras_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_compile_definitions(ras_tests PRIVATE
  CMDIKE_PATH="$<TARGET_FILE:cmdIKE>" RAS_DOUBLE_PATH="$<TARGET_FILE:rasapi32_double>")
add_dependencies(ras_tests rasapi32_double cmdIKE)
kestro_test_ras_double(ras_tests)
set_property(TEST ras_tests APPEND PROPERTY ENVIRONMENT "KESTRO_TIME_SCALE=0.05")
