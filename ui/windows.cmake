# Windows: the renderer of ui/render_win32/, and the Win32 desktop backend of ui/win32/.
include(render_win32/render_win32.cmake)
include(win32/win32.cmake)

# RapidXML is headers only; the cross compiler does not look in the host's /usr/include, so
# the folder the common module links to it is put on the path.
target_include_directories(kestro_ui SYSTEM PRIVATE "${CMAKE_BINARY_DIR}/common/rapidxml-include")
