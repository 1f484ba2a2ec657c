// kestro-snap OUT.png [WINDOW]
//
// Saves what the X server of $DISPLAY shows as a PNG: the whole screen, or the part of it
// that the window WINDOW (an X window id, decimal or 0x hexadecimal, as xdotool prints it)
// covers, cut to the screen. What is shown, not the window's own contents: with no
// compositing, a covered window is saved as covered. Exit status 0 when the file is written.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: kestro-snap OUT.png [WINDOW]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "kestro-snap: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int screenWidth = DisplayWidth(display, screen);
  const int screenHeight = DisplayHeight(display, screen);
  int left = 0, top = 0, width = screenWidth, height = screenHeight;
  if (argc == 3) {
    const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    XWindowAttributes attributes{};
    Window child = 0;
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        !XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child)) {
      std::fprintf(stderr, "kestro-snap: no window %s\n", argv[2]);
      return 1;
    }
    width = std::min(left + attributes.width, screenWidth) - std::max(left, 0);
    height = std::min(top + attributes.height, screenHeight) - std::max(top, 0);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (width <= 0 || height <= 0) {
      std::fprintf(stderr, "kestro-snap: window %s is off the screen\n", argv[2]);
      return 1;
    }
  }
  cairo_surface_t* screenSurface =
      cairo_xlib_surface_create(display, root, DefaultVisual(display, screen), screenWidth, screenHeight);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* paint = cairo_create(image);
  cairo_set_source_surface(paint, screenSurface, -left, -top);
  cairo_paint(paint);
  cairo_destroy(paint);
  const cairo_status_t written = cairo_surface_write_to_png(image, argv[1]);
  cairo_surface_destroy(image);
  cairo_surface_destroy(screenSurface);
  XCloseDisplay(display);
  if (written != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "kestro-snap: cannot write %s: %s\n", argv[1], cairo_status_to_string(written));
    return 1;
  }
  return 0;
}
