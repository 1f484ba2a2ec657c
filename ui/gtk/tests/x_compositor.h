// A compositing manager on the tests' X server: whether one has taken the screen, and the
// screen as it composites it.
#pragma once

#include <compare>
#include <optional>
#include <string>

#include "tests/xwd_image.h"

namespace gtk_testing {

// True when a compositing manager has taken screen 0 of `display` (":N"); false when none has
// or the display cannot be opened.
bool CompositorRuns(const std::string& display);

// Where a top-level window stands: screen pixels.
struct Placement {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Placement&) const = default;
};

// Where the shown top-level window right below the one titled `title` (UTF-8) stands in the
// stacking order; nothing when no shown window has that title or none is shown below it.
std::optional<Placement> ShownWindowRightBelow(const std::string& display, const std::string& title);

// The root window's pixels as the screen shows them: under a compositing manager, what it
// composited. (xwd reads each window of another visual, an RGBA one, from that window alone,
// without its alpha and without what stands above it, so its dump is no composited picture.)
// Nothing when the display cannot be opened or its screen is no 24-bit TrueColor screen.
std::optional<XwdImage> RootPixels(const std::string& display);

}  // namespace gtk_testing
