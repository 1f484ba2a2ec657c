// What the main panel and the drawer share across the process: which drawer page the main
// panel asked for last, and where the drawer stood relative to its docked place. Any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace pages {

struct DrawerMarks {
  std::atomic<std::uint8_t> memberPageMark{0};
  std::atomic<std::uint8_t> speedPageMark{0};
  std::atomic<std::uint8_t> advancedPageMark{0};
  // The drawer's offsets from its docked place, measured at every message of the main panel.
  std::atomic<int> dockOffsetX{0};
  std::atomic<int> dockOffsetY{0};

  void ClearPageMarks() {
    memberPageMark = 0;
    speedPageMark = 0;
    advancedPageMark = 0;
  }
};

DrawerMarks& TheDrawerMarks();

}  // namespace pages
