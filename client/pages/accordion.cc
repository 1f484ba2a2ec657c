// The accordion of the acceleration settings page: four headers, each over its body. A click
// on a header shows its body, hides the others and moves the headers below the open body
// down under it. The headers' places are drawer coordinates (the page covers the drawer).
#include <string_view>

#include "pages/drawer_dialog.h"
#include "settings_parts.h"

namespace pages::settings {

namespace {

constexpr const char* kHeaders[] = {"vipnod1", "vipnod2", "speedstay", "speedmode"};
constexpr const char* kBodies[] = {"name1", "name2", "name3", "name4"};
constexpr int kSections = 4;

constexpr std::string_view kExpandedArrow =
    "file='TaskSkin\\accset_updown.png' dest='308,0,334,26' source='26,0,52,26';";
constexpr std::string_view kCollapsedArrow =
    "file='TaskSkin\\accset_updown.png' dest='308,0,334,26' source='0,0,26,26';";

// Every header is 340 x 26 from x = 22; only its top changes.
constexpr int kHeaderLeft = 22;
constexpr int kHeaderRight = 362;
constexpr int kHeaderHeight = 26;

// The tops of the four headers while section `open` is expanded.
constexpr int kHeaderTops[kSections][kSections] = {
    {60, 254, 286, 318},
    {60, 92, 286, 318},
    {60, 92, 124, 200},
    {60, 92, 124, 156},
};

}  // namespace

bool ExpandSection(CDrawerDialog& drawer, std::string_view header) {
  int open = -1;
  for (int section = 0; section < kSections; ++section) {
    if (header == kHeaders[section]) open = section;
  }
  if (open < 0) return false;
  ui::TreeLock lock(ui::TreeMutex());
  for (int section = 0; section < kSections; ++section) {
    if (ui::Control* button = drawer.Control(kHeaders[section])) {
      const int top = kHeaderTops[open][section];
      button->SetFloatPosition({kHeaderLeft, top, kHeaderRight, top + kHeaderHeight});
      button->SetBkImage(section == open ? kExpandedArrow : kCollapsedArrow);
    }
    if (ui::Control* body = drawer.Control(kBodies[section])) body->SetVisible(section == open);
  }
  return true;
}

}  // namespace pages::settings
