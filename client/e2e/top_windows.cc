#include "top_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace client_e2e {
namespace {

std::string Utf8Property(Display* display, Window window, const char* property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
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

}  // namespace client_e2e
