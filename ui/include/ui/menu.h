// Popup menus built from menu skins: a <Window> whose root is a <Menu> (a VerticalLayout)
// of <MenuElement> items, each with a name and a text. Item looks come from the <Window>
// attributes of these names where the skin gives them, else from the Menu's own:
//   itemtextpadding      "l,t,r,b"  space around an item's text       default "26,0,0,0"
//   bkcolor              colour     the menu's background             default "#FFFFFFFE"
//   itemselectedbkcolor  colour     the background of the hot item    default "#FFE2E2E2"
//   itemtextcolor        colour     item text                         default "#FF000000"
// A click on an item hides the menu, sends the item's name to the menu's owner, and the
// menu then closes and frees itself. It also closes on a press outside it and on Escape.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ui/container.h"
#include "ui/label.h"
#include "ui/window.h"

namespace ui {

class Menu : public VerticalLayout {
 public:
  static constexpr Rect kDefaultItemTextPadding{26, 0, 0, 0};
  static constexpr Color kDefaultBkColor = 0xFFFFFFFE;
  static constexpr Color kDefaultItemHotBkColor = 0xFFE2E2E2;
  static constexpr Color kDefaultItemTextColor = 0xFF000000;
  // A drop shadow wider than this is cut to it.
  static constexpr int kMaxShadowSize = 16;

  Menu();
  std::string_view ClassName() const override;

  Rect ItemTextPadding() const;
  void SetItemTextPadding(const Rect& padding);
  Color ItemHotBkColor() const;
  void SetItemHotBkColor(Color color);
  Color ItemTextColor() const;
  void SetItemTextColor(Color color);
  // A band `size` pixels wide inside the menu's rectangle, darkest (alpha `darkness`) at the
  // body, around the items; 0 removes it. The items and background stay inside the band.
  int ShadowSize() const;
  void SetShadow(int size, std::uint8_t darkness);

 protected:
  void ArrangeChildren(const Rect& inner) override;
  void PaintBackground(Painter& painter) override;

 private:
  Rect itemTextPadding_ = kDefaultItemTextPadding;
  Color itemHotBkColor_ = kDefaultItemHotBkColor;
  Color itemTextColor_ = kDefaultItemTextColor;
  int shadowSize_ = 0;
  std::uint8_t shadowDarkness_ = 0;
};

// One item: its text inside the menu's item text padding, a check mark in that padding
// when checked, the menu's hot background while the pointer is over it. A press and release
// on it posts "click".
class MenuElement : public Label {
 public:
  // Items without a fixed height get this.
  static constexpr int kDefaultHeight = 32;

  std::string_view ClassName() const override;
  bool IsChecked() const;
  void SetChecked(bool checked);
  Size EstimateSize(Size available) const override;

 protected:
  void PaintBackground(Painter& painter) override;
  void PaintText(Painter& painter) override;

 private:
  const Menu* OwningMenu() const;
  bool checked_ = false;
};

// Adds the "Menu" (MenuUI) and "MenuElement" (MenuElementUI) skin tags to the control
// registry. OpenMenu does it first; skins parsed elsewhere need it called once. Any thread.
void RegisterMenuClasses();

// Opens the menu skin `skinFile` (in owner.SkinFolder()) as a topmost popup window owned by
// `owner`, its top-left corner at `screenPoint`; where it would leave the work area it opens
// to the left of or above the point instead, and stays inside. Items named in `checks` are
// checked (true) or not. A click on an item sends the owner msg::kMenuClick with wParam
// pointing at a const std::string holding the item's name (valid during the call) once the
// menu is hidden, then the menu closes. The menu window (class name kMenuClassName) is returned, valid until it
// closes; null when the skin cannot be built or `owner` is not created. Call it on the
// owner's UI thread.
inline constexpr std::string_view kMenuClassName = "KestroMenu";
Window* OpenMenu(Window& owner, std::string_view skinFile, Point screenPoint,
                 const std::map<std::string, bool>& checks);

}  // namespace ui
