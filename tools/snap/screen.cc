/*
 * Reads pixels from the root window through cairo, so a shot holds what is visible there. Whole
 * and OfWindow settle a rectangle in root coordinates and Read copies it; OfWindow then notes
 * where the window's corner lies in the picture. All three use display_ unchecked, so opened()
 * must be true before a call.
 */
#include "screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <algorithm>

namespace snap {
namespace {

// A window may go while it is read; the read then fails, and the window is simply not there.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The handler holds for the whole process, not just this display. Xlib's default one would end the
// program on a bad window id; with this one the failing call returns 0 and OfWindow can give a
// reason.
Screen::Screen() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreError); }

Screen::~Screen() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

Shot Screen::Whole() const {
  const int screen = DefaultScreen(display_);
  return Read(0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
}

std::optional<Shot> Screen::OfWindow(unsigned long id, std::string& why) const {
  const int screen = DefaultScreen(display_);
  const Window root = RootWindow(display_, screen);
  const Window window = static_cast<Window>(id);
  XWindowAttributes attributes{};
  Window child = 0;
  int left = 0, top = 0;
  // The attributes give a position relative to the parent window, so the corner is translated to
  // root coordinates instead.
  if (window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0 ||
      !XTranslateCoordinates(display_, window, root, 0, 0, &left, &top, &child)) {
    why = "no window " + std::to_string(id);
    return std::nullopt;
  }
  const int right = std::min(left + attributes.width, DisplayWidth(display_, screen));
  const int bottom = std::min(top + attributes.height, DisplayHeight(display_, screen));
  const int shownLeft = std::max(left, 0), shownTop = std::max(top, 0);
  if (right <= shownLeft || bottom <= shownTop) {
    why = "window " + std::to_string(id) + " is off the screen";
    return std::nullopt;
  }
  Shot shot = Read(shownLeft, shownTop, right - shownLeft, bottom - shownTop);
  // A window 300 wide at left -40, on a screen wider than that, is read from column 0 for 260
  // columns and gets originX -40, so its pixel 40 is the picture's column 0.
  shot.originX = left - shownLeft;
  shot.originY = top - shownTop;
  return shot;
}

Shot Screen::Read(int left, int top, int width, int height) const {
  const int screen = DefaultScreen(display_);
  cairo_surface_t* shown = cairo_xlib_surface_create(display_, RootWindow(display_, screen), DefaultVisual(display_, screen),
                                                     DisplayWidth(display_, screen), DisplayHeight(display_, screen));
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* paint = cairo_create(image);
  // The negative offsets move the screen so that its point (left, top) falls on the image's (0,
  // 0).
  cairo_set_source_surface(paint, shown, -left, -top);
  cairo_paint(paint);
  cairo_destroy(paint);
  cairo_surface_flush(image);
  Shot shot{{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)}, 0, 0};
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) shot.picture.pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
  }
  cairo_surface_destroy(image);
  cairo_surface_destroy(shown);
  return shot;
}

}  // namespace snap
