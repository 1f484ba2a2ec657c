# Values, the control base, containers and layouts, the class registry, skins.
target_sources(kestro_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/builtin_classes.cc
  ${CMAKE_CURRENT_LIST_DIR}/container.cc
  ${CMAKE_CURRENT_LIST_DIR}/control.cc
  ${CMAKE_CURRENT_LIST_DIR}/control_registry.cc
  ${CMAKE_CURRENT_LIST_DIR}/image_string.cc
  ${CMAKE_CURRENT_LIST_DIR}/layouts.cc
  ${CMAKE_CURRENT_LIST_DIR}/scroll_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/skin.cc
  ${CMAKE_CURRENT_LIST_DIR}/skin_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/values.cc)

kestro_test(ui_core_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/values_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/attributes_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/layout_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/control_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/skin_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/control_ref_test.cc
  LIBS kestro_ui kestro_testing)
target_include_directories(ui_core_tests PRIVATE ${CMAKE_SOURCE_DIR}/ui)

# The corpus replays on Linux (the replay program reads host paths as narrow text).
if(NOT KESTRO_HOST STREQUAL "windows")
  kestro_fuzzer(ui_skin_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/skin_fuzz.cc LIBS kestro_ui
    INCLUDES ${CMAKE_SOURCE_DIR}/ui)
endif()
