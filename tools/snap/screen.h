// What the X server of $DISPLAY shows: the whole screen, or the part of it a window covers.
// What is shown, not the window's own contents: with no compositing, a covered window is
// read as covered.
#pragma once

#include <optional>
#include <string>

#include "picture.h"

using Display = struct _XDisplay;

namespace snap {

// A picture of a window's place on the screen, cut to the screen: the window's top-left corner
// stands at (originX, originY) of the picture (negative where the window reaches past the
// screen's top or left edge).
struct Shot {
  Picture picture;
  int originX = 0, originY = 0;
};

class Screen {
 public:
  // Opens $DISPLAY; opened() is false when it cannot.
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  bool opened() const { return display_ != nullptr; }

  // The whole screen.
  Shot Whole() const;
  // The window `window` (an X window id): nothing, with the reason in `why`, when there is no
  // such window or none of it lies on the screen.
  std::optional<Shot> OfWindow(unsigned long window, std::string& why) const;

 private:
  Shot Read(int left, int top, int width, int height) const;

  Display* display_ = nullptr;
};

}  // namespace snap
