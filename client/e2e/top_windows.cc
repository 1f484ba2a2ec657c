/*
 * Lists the children of the root window with their geometry, name and process, and copies a
 * window's rectangle from the screen. ViewableOf filters the list made by All, and a TopWindow
 * from either goes to Capture. Each TopWindow is a snapshot: Capture uses the position and size
 * stored in it and does not ask the server again. Without a connection the lists are empty and
 * Capture gives nothing.
 */
#include "top_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace client_e2e {
namespace {

std::string Utf8Property(Display* display, Window window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  // The length counts 32-bit units, so at most 4096 bytes are read. Any type is accepted because
  // the caller asks for both _NET_WM_NAME and WM_NAME; format 8 makes sure that the data is bytes.
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

long PidOf(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr && count == 1 && format == 32) {
    // Xlib hands out format 32 data as an array of long, even where long has 64 bits, hence the
    // cast to long.
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

// A window may go between the listing and the reading of its properties; the reading then
// fails, and the window is simply not there.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

TopWindows::TopWindows(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // Xlib's default handler ends the process on a protocol error. The handler set here holds for
  // the whole process, not just for this connection.
  XSetErrorHandler(IgnoreError);
}

TopWindows::~TopWindows() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<TopWindow> TopWindows::All() const {
  std::vector<TopWindow> found;
  if (display_ == nullptr) return found;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window that has gone since the listing is left out, and the others are still reported.
    if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
    TopWindow window;
    window.id = children[i];
    window.x = attributes.x;
    window.y = attributes.y;
    window.width = attributes.width;
    window.height = attributes.height;
    window.viewable = attributes.map_state == IsViewable;
    window.name = Utf8Property(display_, children[i], "_NET_WM_NAME");
    if (window.name.empty()) window.name = Utf8Property(display_, children[i], "WM_NAME");
    window.pid = PidOf(display_, children[i]);
    found.push_back(window);
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::vector<TopWindow> TopWindows::ViewableOf(long pid) const {
  std::vector<TopWindow> found;
  for (const TopWindow& window : All()) {
    if (window.viewable && window.pid == pid) found.push_back(window);
  }
  return found;
}

std::optional<gtk_testing::XwdImage> TopWindows::Capture(const TopWindow& window) const {
  if (display_ == nullptr || window.width <= 0 || window.height <= 0) return std::nullopt;
  // The server reads only what lies on the screen; the rest of the window reads as black.
  const int screen = DefaultScreen(display_);
  // Clips the window to the screen, since XGetImage fails for a rectangle that reaches beyond the
  // root window.
  const int left = std::max(window.x, 0), top = std::max(window.y, 0);
  const int right = std::min(window.x + window.width, DisplayWidth(display_, screen));
  const int bottom = std::min(window.y + window.height, DisplayHeight(display_, screen));
  gtk_testing::XwdImage captured{window.width, window.height,
                                 std::vector<std::uint32_t>(static_cast<std::size_t>(window.width) * window.height)};
  // A window wholly off the screen gives an all-black image of its full size, not nullopt.
  if (right <= left || bottom <= top) return captured;
  // Read from the root window, so whatever covers the window on the screen is in the picture too.
  XImage* image = XGetImage(display_, RootWindow(display_, screen), left, top, static_cast<unsigned>(right - left),
                            static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  // Each channel of a TrueColor pixel, shifted down and scaled to 8 bits.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0ul;
    // Shifts mask and pixel together until the mask starts at bit 0. For the mask 0xF800 it ends
    // as 0x1F, and a channel value of 16 becomes 16 * 255 / 31 = 131.
    while ((mask & 1) == 0) {
      mask >>= 1;
      pixel >>= 1;
    }
    return (pixel & mask) * 255 / mask;
  };
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const unsigned long pixel = XGetPixel(image, x - left, y - top);
      // Indexed from the window's own corner, not the clipped one: for a window at x = -10, screen
      // column 0 lands in image column 10.
      captured.pixels[static_cast<std::size_t>(y - window.y) * window.width + (x - window.x)] =
          static_cast<std::uint32_t>(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                                     channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return captured;
}

}  // namespace client_e2e
