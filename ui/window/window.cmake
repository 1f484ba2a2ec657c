# Windows, messages, timers, notifications and the headless backend (kestro_ui_window).
add_library(kestro_ui_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/backend.cc
  ${CMAKE_CURRENT_LIST_DIR}/headless.cc
  ${CMAKE_CURRENT_LIST_DIR}/message_loop.cc
  ${CMAKE_CURRENT_LIST_DIR}/popup_surface.cc
  ${CMAKE_CURRENT_LIST_DIR}/window.cc
  ${CMAKE_CURRENT_LIST_DIR}/window_host.cc
  ${CMAKE_CURRENT_LIST_DIR}/window_input.cc
  ${CMAKE_CURRENT_LIST_DIR}/window_popups.cc
  ${CMAKE_CURRENT_LIST_DIR}/window_registry.cc)
target_include_directories(kestro_ui_window PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kestro_ui_window PUBLIC kestro_ui kestro_ui_render)

# The UI driver tests steer windows with; its sources live with the other test support.
add_library(kestro_ui_driver STATIC ${CMAKE_SOURCE_DIR}/testing/ui_driver/ui_driver.cc)
target_include_directories(kestro_ui_driver PUBLIC ${CMAKE_SOURCE_DIR}/testing/include)
target_link_libraries(kestro_ui_driver PUBLIC kestro_ui_window)

kestro_test(ui_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/window_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/window_input_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/window_threads_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/window_geometry_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/notification_order_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/window_surfaces_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/scroll_animation_test.cc
  LIBS kestro_ui_window kestro_ui_driver kestro_testing)
# The tests reach their helpers as "tests/..." and the framework's test support as
# "tests/support/..." (rendered PNG files read back through the renderer).
target_include_directories(ui_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
set_property(TEST ui_window_tests APPEND PROPERTY ENVIRONMENT "KESTRO_UI=headless")
kestro_test_window_records(ui_window_tests)
