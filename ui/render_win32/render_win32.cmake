# The Windows renderer (kestro_ui_render): premultiplied BGRA canvases painted by the
# renderer itself, text through GDI, PNG images through WIC. The image cache, the nine-slice
# pieces and the rich-text markup are the host-neutral parts it shares with ui/render/.
add_library(kestro_ui_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bgra_painter.cc
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cc
  ${CMAKE_CURRENT_LIST_DIR}/gdi_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/picture.cc
  ${CMAKE_CURRENT_LIST_DIR}/window_region.cc
  ${CMAKE_CURRENT_LIST_DIR}/../render/nine_slice.cc
  ${CMAKE_CURRENT_LIST_DIR}/../render/rich_text.cc)
# Sources reach the shared parts as "render/...".
target_include_directories(kestro_ui_render PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(kestro_ui_render PUBLIC kestro_ui PRIVATE gdi32 windowscodecs ole32 uuid)

# The renderer's tests are the cairo renderer's, run against this one.
kestro_test(ui_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../render/tests/canvas_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/../render/tests/image_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/../render/tests/rich_text_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/../render/tests/text_test.cc
  LIBS kestro_ui_render kestro_testing)
target_include_directories(ui_render_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../render ${CMAKE_CURRENT_LIST_DIR}/..)

include(${CMAKE_CURRENT_LIST_DIR}/../render/bench/bench.cmake)

# The renderer's own contracts with the Windows backend: frames and window regions.
kestro_test(ui_render_win32_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/frame_test.cc
            LIBS kestro_ui_render kestro_testing gdi32)
target_include_directories(ui_render_win32_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
