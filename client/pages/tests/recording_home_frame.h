// The home frame of the window tests: it records the messages the pages post it (switch
// user, quit) instead of acting on them; the start-up's notices (a first frame shown) are
// not among them.
#pragma once

#include <cstdint>
#include <vector>

#include "pages/frame_messages.h"
#include "ui/window.h"

namespace pages_test {

class RecordingHomeFrame : public ui::Window {
 public:
  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t, std::intptr_t, bool& handled) override {
    if (message >= ui::msg::kUser && message != ui::msg::kFirstFrame && message != core::kLoginShownMessage) {
      posted.push_back(message);
    }
    handled = false;
    return 0;
  }
  std::vector<std::uint32_t> posted;
};

}  // namespace pages_test
