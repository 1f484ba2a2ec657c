# Linux: the cairo/pango renderer and the GTK 3 desktop backend.
include(render/render.cmake)
include(gtk/gtk.cmake)
