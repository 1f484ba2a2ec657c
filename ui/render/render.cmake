# The cairo/pango painter (kestro_ui_render): canvases, images, text.
find_package(PkgConfig REQUIRED)
pkg_check_modules(KESTRO_CAIRO REQUIRED IMPORTED_TARGET cairo pangocairo)

add_library(kestro_ui_render STATIC
  ${CMAKE_CURRENT_LIST_DIR}/cairo_painter.cc
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cc
  ${CMAKE_CURRENT_LIST_DIR}/image_paint.cc
  ${CMAKE_CURRENT_LIST_DIR}/image_store.cc
  ${CMAKE_CURRENT_LIST_DIR}/nine_slice.cc
  ${CMAKE_CURRENT_LIST_DIR}/rich_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/text_engine.cc
  ${CMAKE_CURRENT_LIST_DIR}/window_region.cc)
target_link_libraries(kestro_ui_render PUBLIC kestro_ui PRIVATE PkgConfig::KESTRO_CAIRO)

kestro_test(ui_render_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/canvas_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/image_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/rich_text_test.cc
          ${CMAKE_CURRENT_LIST_DIR}/tests/text_test.cc
  LIBS kestro_ui_render kestro_testing)
# The tests reach the renderer's private parts (the rich-text parser) and the framework's
# test support ("tests/support/...").
target_include_directories(ui_render_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)

# Full frames of the panel and the drawer as plain figures, on every host (ui/<host>.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/bench/bench.cmake)

# Frames of the panel and the drawer, the skin's build time, and an idle window's CPU cost.
if(KESTRO_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(ui_paint_bench ${CMAKE_CURRENT_LIST_DIR}/bench/paint_bench.cc)
  target_link_libraries(ui_paint_bench PRIVATE kestro_ui_window benchmark::benchmark)
  set_target_properties(ui_paint_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endif()
