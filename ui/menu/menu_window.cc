// The popup window a menu skin opens in, and its placement.
#include <algorithm>
#include <string>
#include <utility>

#include "ui/backend.h"
#include "ui/menu.h"
#include "ui/messages.h"

namespace ui {
namespace {

constexpr int kShadowSize = 3;
constexpr std::uint8_t kShadowDarkness = 120;

// The <Window> attributes a menu takes over onto its Menu root.
constexpr std::string_view kMenuLooks[] = {"itemtextpadding", "bkcolor", "itemselectedbkcolor", "itemtextcolor"};

class MenuWindow final : public Window {
 public:
  MenuWindow(Window& owner, std::string_view skinFile, const std::map<std::string, bool>& checks, int shadow)
      : owner_(owner), folder_(owner.SkinFolder()), file_(skinFile), checks_(checks), shadow_(shadow) {}

  std::string WindowClassName() const override { return std::string(kMenuClassName); }
  std::string SkinFolder() const override { return folder_; }
  std::string SkinFile() const override { return file_; }

  void InitWindow() override {
    TreeLock lock(TreeMutex());
    auto* menu = dynamic_cast<Menu*>(Root());
    // A skin whose root is not a Menu still opens, but without the looks, checks and shadow set
    // below.
    if (menu == nullptr) return;
    for (std::string_view look : kMenuLooks) {
      const auto value = Skin().extra.find(look);
      if (value != Skin().extra.end()) menu->SetAttribute(look, value->second);
    }
    // Runs on the finished tree, so the map overrides a "checked" attribute from the skin. Names
    // that match no MenuElement are skipped.
    for (const auto& [name, checked] : checks_) {
      if (auto* item = dynamic_cast<MenuElement*>(menu->FindByName(name))) item->SetChecked(checked);
    }
    menu->SetShadow(shadow_, kShadowDarkness);
  }

  void OnNotify(const Notification& notification) override {
    if (notification.type != "click" || dynamic_cast<MenuElement*>(notification.sender) == nullptr) return;
    const std::string name = notification.sender->Name();
    // Off the screen before the owner's work, which may take a while: a menu left standing
    // meanwhile covers what it opened over (the tray icon under the pointer) and takes the
    // next click meant for it.
    Show(false);
    owner_.SendMessage(msg::kMenuClick, reinterpret_cast<std::uintptr_t>(&name), 0);
    Close();
  }

  std::intptr_t HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    // An activation message with wParam 0 says the window is losing activation, which is how a
    // press elsewhere shows up here.
    const bool pressedOutside = message == msg::kActivate && wParam == 0;
    const bool escape = message == msg::kKeyDown && (wParam & 0xFF) == static_cast<std::uintptr_t>(kKeyEscape);
    if (pressedOutside || escape) {
      Close();
      return 0;
    }
    return Window::HandleMessage(message, wParam, lParam);
  }

  // A menu never moves: its skin's caption band holds items, which take the presses.
  int HitTest(Point) override { return hit::kClient; }

  // After this the pointer that OpenMenu returned is dangling, so callers must not keep it past
  // the menu's closing.
  void OnFinalMessage() override { delete this; }

 private:
  Window& owner_;
  const std::string folder_;
  const std::string file_;
  const std::map<std::string, bool> checks_;
  const int shadow_;
};

// The top-left corner of a `size` body opened at `point`: to the left of or above the point
// where it would leave `work`, and inside `work` in any case.
Point PlaceBody(Point point, Size size, const Rect& work) {
  Point at = point;
  // With a right edge at 1920, a body 108 wide opened at 1910 would end at 2018, so it flips to
  // start at 1802.
  if (at.x + size.cx > work.right) at.x = point.x - size.cx;
  if (at.y + size.cy > work.bottom) at.y = point.y - size.cy;
  // Catches points where flipping is not enough: opened at 2420, the same body flips to 2312 and
  // is pulled back to 1812. The outer max lets the left and top edges win when the body is larger
  // than the work area.
  at.x = std::max(work.left, std::min(at.x, work.right - size.cx));
  at.y = std::max(work.top, std::min(at.y, work.bottom - size.cy));
  return at;
}

}  // namespace

Window* OpenMenu(Window& owner, std::string_view skinFile, Point screenPoint,
                 const std::map<std::string, bool>& checks) {
  RegisterMenuClasses();
  if (owner.Native() == nullptr) return nullptr;
  // The shadow is translucent, so it is used only where the backend composites windows.
  const int shadow = CurrentBackend().Composited() ? kShadowSize : 0;
  auto* menu = new MenuWindow(owner, skinFile, checks, shadow);
  if (!menu->Create(&owner, "", style::kPopup, exstyle::kTopmost | exstyle::kToolWindow | exstyle::kPopupMenu)) {
    // OnFinalMessage is left to free only a menu that was created; after a failed Create the
    // object is freed here.
    delete menu;
    return nullptr;
  }
  const Rect bounds = menu->WindowRect();
  const Size body{bounds.width(), bounds.height()};
  // Placement counts the body alone, so the shadow may reach past the work area.
  const Point at = PlaceBody(screenPoint, body, CurrentBackend().WorkArea());
  // The window grows around the body: 108 by 104 with a shadow of 3 becomes 114 by 110, and moving
  // it 3 up and left puts the body's corner back on the chosen point. Showing comes last, once
  // size and place are final.
  menu->Resize({body.cx + 2 * shadow, body.cy + 2 * shadow});
  menu->Move({at.x - shadow, at.y - shadow});
  menu->Show(true, true);
  return menu;
}

}  // namespace ui
