# The Win32 desktop backend (ui/windows.cmake includes it). kestro_ui_win32_parts holds what
# needs no renderer (the layered frame, the loop's waiter, text, the clipboard, the
# notification-area icon, the folder picker); kestro_ui_win32 the windows, which paint the
# framework's frames into the renderer's canvases, and the answer to window/desktop_backend.h.
add_library(kestro_ui_win32_parts STATIC
  ${CMAKE_CURRENT_LIST_DIR}/win32_clipboard.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_folder.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_frame.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_icon.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_loop.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_tray.cc)
# Sources reach each other as "win32/..."; the framework's interfaces as "ui/...".
target_include_directories(kestro_ui_win32_parts PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kestro_ui_win32_parts PUBLIC kestro_ui kestro_platform user32 gdi32 shell32 ole32 imm32)

add_library(kestro_ui_win32 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/win32_backend.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_desktop.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_input.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_shared.cc
  ${CMAKE_CURRENT_LIST_DIR}/win32_window.cc)
target_include_directories(kestro_ui_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kestro_ui_win32 PUBLIC kestro_ui kestro_ui_render kestro_ui_win32_parts)
target_link_libraries(kestro_ui_window PUBLIC kestro_ui_win32)

# The tests need a display for what they show: the Windows test run gives Wine one
# (tools/windows-tests.sh); without it they say so and skip.
kestro_test(ui_win32_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/frame_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/text_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/loop_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/clipboard_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/tray_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/folder_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/window_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/skinned_window_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/screen.cc
  LIBS kestro_ui_window kestro_ui_win32 kestro_testing)
target_include_directories(ui_win32_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${CMAKE_CURRENT_LIST_DIR})
kestro_test_window_records(ui_win32_tests)

include(${CMAKE_CURRENT_LIST_DIR}/bench/bench.cmake)
