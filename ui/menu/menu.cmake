# Popup menus from menu skins and the notification-area icon (part of kestro_ui_window).
target_sources(kestro_ui_window PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/menu_controls.cc
  ${CMAKE_CURRENT_LIST_DIR}/menu_window.cc
  ${CMAKE_CURRENT_LIST_DIR}/tray_icon.cc)

kestro_test(ui_menu_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/menu_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/tray_icon_test.cc
  LIBS kestro_ui_window kestro_ui_driver kestro_testing)
# The tests share the window tests' skinned test window ("tests/test_window.h").
target_include_directories(ui_menu_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../window)
set_property(TEST ui_menu_tests APPEND PROPERTY ENVIRONMENT "KESTRO_UI=headless")
kestro_test_window_records(ui_menu_tests)
