/*
 * Answers questions about the screen as the X server sees it. Each function opens its own
 * connection and closes it on return, so no state is kept between calls and the results are plain
 * copies that outlive the connection. A display that cannot be opened gives the negative or empty
 * answer.
 */
#include "tests/x_compositor.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <utility>
#include <vector>

namespace gtk_testing {

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// XDestroyImage frees the pixel data along with the structure.
struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};

}  // namespace

bool CompositorRuns(const std::string& display) {
  const DisplayPtr connection(XOpenDisplay(display.c_str()));
  if (connection == nullptr) return false;
  // Compositing managers own this selection while they run (the EWMH convention).
  return XGetSelectionOwner(connection.get(), XInternAtom(connection.get(), "_NET_WM_CM_S0", False)) != None;
}

// Collects the root's viewable children in stacking order, then looks for the title among them and
// returns the geometry of the entry before it. With shown windows A, B and T from bottom to top,
// asking for T gives B's place. If several share the title, the lowest one with a shown window
// below it decides.
std::optional<Placement> ShownWindowRightBelow(const std::string& display, const std::string& title) {
  const DisplayPtr connection(XOpenDisplay(display.c_str()));
  if (connection == nullptr) return std::nullopt;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(connection.get(), DefaultRootWindow(connection.get()), &root, &parent, &children, &count) == 0) {
    return std::nullopt;
  }
  // Bottom to top; windows not shown take no part in what the screen shows.
  std::vector<std::pair<Window, XWindowAttributes>> shown;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(connection.get(), children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
      shown.emplace_back(children[i], attributes);
    }
  }
  if (children != nullptr) XFree(children);
  // Starts at 1 because the lowest shown window has nothing below it.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    char* name = nullptr;
    const bool named = XFetchName(connection.get(), shown[i].first, &name) != 0 && name != nullptr;
    const bool match = named && title == name;
    // Freed only after the comparison above has read it, and before either way out of this round.
    if (name != nullptr) XFree(name);
    if (!match) continue;
    const XWindowAttributes& below = shown[i - 1].second;
    return Placement{below.x, below.y, below.width, below.height};
  }
  return std::nullopt;
}

std::optional<XwdImage> RootPixels(const std::string& display) {
  const DisplayPtr connection(XOpenDisplay(display.c_str()));
  if (connection == nullptr) return std::nullopt;
  const int screen = DefaultScreen(connection.get());
  const Visual* visual = DefaultVisual(connection.get(), screen);
  // These masks make a pixel value read 0xRRGGBB as it stands, so the copy below needs no channel
  // shuffling.
  if (DefaultDepth(connection.get(), screen) != 24 || visual->c_class != TrueColor || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    return std::nullopt;
  }
  XImage* raw = XGetImage(connection.get(), RootWindow(connection.get(), screen), 0, 0, DisplayWidth(connection.get(), screen),
                          DisplayHeight(connection.get(), screen), AllPlanes, ZPixmap);
  if (raw == nullptr) return std::nullopt;
  // Declared after `connection`, so the image is destroyed before the display closes.
  const std::unique_ptr<XImage, ImageDestroyer> image(raw);
  XwdImage pixels;
  pixels.width = image->width;
  pixels.height = image->height;
  pixels.pixels.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      // Keeps the 24 colour bits, so values compare directly with colours such as 0x30C050.
      pixels.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image.get(), x, y) & 0xFFFFFF));
    }
  }
  return pixels;
}

}  // namespace gtk_testing
