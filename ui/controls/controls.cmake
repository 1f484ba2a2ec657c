# The leaf controls: Label, Text, Button, Option, Edit, Combo, List, Progress, Animation.
target_sources(kestro_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/animation.cc
  ${CMAKE_CURRENT_LIST_DIR}/button.cc
  ${CMAKE_CURRENT_LIST_DIR}/combo.cc
  ${CMAKE_CURRENT_LIST_DIR}/edit.cc
  ${CMAKE_CURRENT_LIST_DIR}/gbk_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/label.cc
  ${CMAKE_CURRENT_LIST_DIR}/list.cc
  ${CMAKE_CURRENT_LIST_DIR}/list_rows.cc
  ${CMAKE_CURRENT_LIST_DIR}/option.cc
  ${CMAKE_CURRENT_LIST_DIR}/progress.cc
  ${CMAKE_CURRENT_LIST_DIR}/register_leaf_classes.cc
  ${CMAKE_CURRENT_LIST_DIR}/text.cc
)

kestro_test(ui_controls_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/attributes_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/button_progress_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/combo_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/edit_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/list_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/option_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tests/repaint_test.cc
  LIBS kestro_ui kestro_testing)
target_include_directories(ui_controls_tests PRIVATE ${CMAKE_SOURCE_DIR}/ui)

