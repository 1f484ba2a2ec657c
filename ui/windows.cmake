# Windows: the renderer of ui/render_win32/, and the desktop backend (none yet: every window
# is headless).
include(render_win32/render_win32.cmake)
target_sources(kestro_ui_window PRIVATE ${CMAKE_CURRENT_LIST_DIR}/window/no_desktop_backend.cc)

# RapidXML is headers only; the cross compiler does not look in the host's /usr/include, so
# the folder the common module links to it is put on the path.
target_include_directories(kestro_ui SYSTEM PRIVATE "${CMAKE_BINARY_DIR}/common/rapidxml-include")
