# Linux: the cairo/pango renderer and the GTK 3 desktop backend.
include(render/render.cmake)
include(gtk/gtk.cmake)

# Linux keeps a record of every window for the look-up by title, whatever the backend. Windows
# looks up the system's own windows, which a headless window does not have: there the Win32
# backend's tests find its windows by their titles.
target_sources(ui_window_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window/tests/window_title_record_test.cc)
