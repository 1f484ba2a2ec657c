// The top-level windows of an X display as the end-to-end test sees them: with no window
// manager, the root window's children, bottom to top.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/xwd_image.h"

namespace client_e2e {

struct TopWindow {
  unsigned long id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  bool viewable = false;
  std::string name;  // _NET_WM_NAME (UTF-8), else WM_NAME
  long pid = 0;      // _NET_WM_PID, 0 when not set
};

class TopWindows {
 public:
  // Opens `display` (":N"); connected() is false when it cannot.
  explicit TopWindows(const std::string& display);
  ~TopWindows();
  TopWindows(const TopWindows&) = delete;
  TopWindows& operator=(const TopWindows&) = delete;

  bool connected() const { return display_ != nullptr; }

  // Every top-level window, bottom to top of the stacking order.
  std::vector<TopWindow> All() const;
  // The viewable ones of process `pid`, bottom to top.
  std::vector<TopWindow> ViewableOf(long pid) const;
  // What the screen shows in `window`'s rectangle, read straight from the server (far quicker
  // than a dump of the whole screen by another program); nothing when it cannot be read.
  std::optional<gtk_testing::XwdImage> Capture(const TopWindow& window) const;

 private:
  Display* display_ = nullptr;
};

}  // namespace client_e2e
