# The GTK 3 desktop backend (kestro_ui_gtk). GTK stays private to it: kestro_ui_window chooses
# the backend through window/desktop_backend.h, which gtk_desktop.cc answers, and only links
# the library.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KESTRO_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 x11)

add_library(kestro_ui_gtk STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gtk_backend.cc
  ${CMAKE_CURRENT_LIST_DIR}/gtk_desktop.cc
  ${CMAKE_CURRENT_LIST_DIR}/gtk_keys.cc
  ${CMAKE_CURRENT_LIST_DIR}/gtk_thread.cc
  ${CMAKE_CURRENT_LIST_DIR}/gtk_tray.cc
  ${CMAKE_CURRENT_LIST_DIR}/gtk_window.cc)
# Sources reach each other as "gtk/..." and the shared painter as "render/...".
target_include_directories(kestro_ui_gtk PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kestro_ui_gtk PUBLIC kestro_ui kestro_ui_render
                                    PRIVATE PkgConfig::KESTRO_GTK PkgConfig::KESTRO_CAIRO)
target_link_libraries(kestro_ui_window PUBLIC kestro_ui_gtk)

# A skinned window the end-to-end tests run on an X server of their own, in one of a few modes.
add_executable(ui_gtk_e2e_window ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_window.cc)
target_link_libraries(ui_gtk_e2e_window PRIVATE kestro_ui_window)
# The notification-area check's programs: a stand-in notification area, and the icon's owner.
add_executable(ui_gtk_tray_host ${CMAKE_CURRENT_LIST_DIR}/tests/tray_host.cc)
target_link_libraries(ui_gtk_tray_host PRIVATE PkgConfig::KESTRO_GTK)
add_executable(ui_gtk_e2e_tray ${CMAKE_CURRENT_LIST_DIR}/tests/e2e_tray.cc)
target_link_libraries(ui_gtk_e2e_tray PRIVATE kestro_ui_window)
set_target_properties(ui_gtk_e2e_window ui_gtk_tray_host ui_gtk_e2e_tray
                      PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTRO_TEST_DIR}")

kestro_test(ui_gtk_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_keys_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_e2e_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_tray_e2e_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_surfaces_e2e_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_scroll_e2e_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_folder_e2e_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/gtk_hover_e2e_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/xwd_image.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/x_clipboard.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/x_compositor.cc
  LIBS kestro_ui_gtk kestro_testing PkgConfig::KESTRO_GTK)
# The tests reach the backend as "gtk/..." and their helpers as "tests/...".
target_include_directories(ui_gtk_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(ui_gtk_tests PRIVATE KESTRO_E2E_WINDOW="$<TARGET_FILE:ui_gtk_e2e_window>"
                                                KESTRO_E2E_TRAY="$<TARGET_FILE:ui_gtk_e2e_tray>"
                                                KESTRO_TRAY_HOST="$<TARGET_FILE:ui_gtk_tray_host>")
add_dependencies(ui_gtk_tests ui_gtk_e2e_window ui_gtk_e2e_tray ui_gtk_tray_host)
kestro_test_window_records(ui_gtk_tests)

# Start-up of a skinned window program beside a bare GTK 3 window program, under Xvfb.
if(KESTRO_BENCHMARKS)
  add_executable(ui_start_window ${CMAKE_CURRENT_LIST_DIR}/bench/start_window.cc)
  target_link_libraries(ui_start_window PRIVATE kestro_ui_window)
  add_executable(ui_start_bare ${CMAKE_CURRENT_LIST_DIR}/bench/start_bare.cc)
  target_link_libraries(ui_start_bare PRIVATE PkgConfig::KESTRO_GTK)
  add_executable(ui_start_bench ${CMAKE_CURRENT_LIST_DIR}/bench/start_bench.cc)
  target_compile_definitions(ui_start_bench PRIVATE KESTRO_START_WINDOW="$<TARGET_FILE:ui_start_window>"
                                                    KESTRO_START_BARE="$<TARGET_FILE:ui_start_bare>")
  add_dependencies(ui_start_bench ui_start_window ui_start_bare)
  set_target_properties(ui_start_window ui_start_bare ui_start_bench
                        PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
