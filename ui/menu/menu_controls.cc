// The Menu container and its items, and their entries in the control registry.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "ui/control_registry.h"
#include "ui/menu.h"
#include "ui/values.h"

namespace ui {

// Set here so a background colour applied later, from a skin or a caller, replaces the default.
Menu::Menu() { SetBkColor(kDefaultBkColor); }

std::string_view Menu::ClassName() const { return "MenuUI"; }

Rect Menu::ItemTextPadding() const { return Locked(itemTextPadding_); }

void Menu::SetItemTextPadding(const Rect& padding) { Locked<kRepaint>(itemTextPadding_, padding); }

Color Menu::ItemHotBkColor() const { return Locked(itemHotBkColor_); }

void Menu::SetItemHotBkColor(Color color) { Locked<kRepaint>(itemHotBkColor_, color); }

Color Menu::ItemTextColor() const { return Locked(itemTextColor_); }

void Menu::SetItemTextColor(Color color) { Locked<kRepaint>(itemTextColor_, color); }

int Menu::ShadowSize() const { return Locked(shadowSize_); }

// Both fields change under one hold of the tree lock, which PaintBackground also takes, so no
// paint mixes a new size with an old darkness. The size changes the children's inset, hence the
// new layout.
void Menu::SetShadow(int size, std::uint8_t darkness) {
  TreeLock lock(TreeMutex());
  // A negative size becomes 0: no inset and no rings.
  shadowSize_ = std::clamp(size, 0, kMaxShadowSize);
  shadowDarkness_ = darkness;
  NeedLayout();
  Invalidate();
}

// Takes the shadow's width off each side, as PaintBackground does for the body, so items stay off
// the rings.
void Menu::ArrangeChildren(const Rect& inner) {
  VerticalLayout::ArrangeChildren(inner.Deflate({shadowSize_, shadowSize_, shadowSize_, shadowSize_}));
}

void Menu::PaintBackground(Painter& painter) {
  TreeLock lock(TreeMutex());
  const Rect body = Position().Deflate({shadowSize_, shadowSize_, shadowSize_, shadowSize_});
  // Rings fading outwards from the body's edge.
  for (int ring = 0; ring < shadowSize_; ++ring) {
    // Dividing by size + 1 keeps even the innermost ring below the full darkness: size 4 and
    // darkness 100 give 80, 60, 40, 20 going outwards.
    const auto alpha = static_cast<Color>(shadowDarkness_ * (shadowSize_ - ring) / (shadowSize_ + 1));
    // Ring 0 lies one pixel outside the body; the last one reaches the control's own edge.
    const Rect around{body.left - ring - 1, body.top - ring - 1, body.right + ring + 1, body.bottom + ring + 1};
    // The shift leaves red, green and blue at 0, so the rings are black and differ only in alpha.
    painter.DrawBorder(around, 1, alpha << 24, {});
  }
  if (BkColor() != 0) painter.FillRect(body, BkColor());
}

std::string_view MenuElement::ClassName() const { return "MenuElementUI"; }

bool MenuElement::IsChecked() const { return Locked(checked_); }

// The mark takes no part in EstimateSize, so a repaint is enough.
void MenuElement::SetChecked(bool checked) {
  TreeLock lock(TreeMutex());
  checked_ = checked;
  Invalidate();
}

// Ignores the space offered; a fixed height of 0 or less means the default row height.
Size MenuElement::EstimateSize(Size) const {
  TreeLock lock(TreeMutex());
  return {FixedWidth(), FixedHeight() > 0 ? FixedHeight() : kDefaultHeight};
}

// Null unless the direct parent is a Menu; an item nested in another layout paints with the Menu
// defaults.
const Menu* MenuElement::OwningMenu() const { return dynamic_cast<const Menu*>(Parent()); }

void MenuElement::PaintBackground(Painter& painter) {
  TreeLock lock(TreeMutex());
  const Menu* menu = OwningMenu();
  const Color hot = menu != nullptr ? menu->ItemHotBkColor() : Menu::kDefaultItemHotBkColor;
  // A hot colour of 0 turns the highlight off, and the label's own background is painted instead.
  if (IsHot() && IsEnabled() && hot != 0) {
    painter.FillRect(Position(), hot);
    return;
  }
  Label::PaintBackground(painter);
}

void MenuElement::PaintText(Painter& painter) {
  TreeLock lock(TreeMutex());
  const Menu* menu = OwningMenu();
  const Rect padding = menu != nullptr ? menu->ItemTextPadding() : Menu::kDefaultItemTextPadding;
  const Color color = menu != nullptr ? menu->ItemTextColor() : Menu::kDefaultItemTextColor;
  const Rect box = Position();
  // The menu's padding comes off first, then the item's own, so the two add up.
  const Rect textRect = box.Deflate(padding).Deflate(TextPadding());
  painter.DrawText(textRect, Text(), CurrentFont(), color, Align() | kEndEllipsis);
  if (checked_) {
    // The mark's column is at least as wide as the row is high: left padding 20 in a 24-pixel row
    // gives 24.
    const Rect mark{box.left, box.top, box.left + std::max(padding.left, box.height()), box.bottom};
    painter.DrawText(mark, "√", CurrentFont(), color, kAlignCenter | kAlignVCenter | kSingleLine);
  }
}

namespace {

template <class Parse, class Apply>
AttributeSetter MenuSetter(Parse parse, Apply apply) {
  // Captured by value because the setter outlives this call. A control of another type or a
  // malformed value answers false and changes nothing.
  return [parse, apply](Control& control, std::string_view value) {
    auto* menu = dynamic_cast<Menu*>(&control);
    auto parsed = parse(value);
    if (menu == nullptr || !parsed) return false;
    apply(*menu, *parsed);
    return true;
  };
}

ControlClass MenuClass() {
  ControlClass entry{"Menu", "MenuUI", "VerticalLayoutUI", [] { return std::make_unique<Menu>(); }, {}};
  entry.attributes["itemtextpadding"] = MenuSetter(ParseRect, [](Menu& m, Rect v) { m.SetItemTextPadding(v); });
  // Feeds the colour that items paint while hot.
  entry.attributes["itemselectedbkcolor"] = MenuSetter(ParseColor, [](Menu& m, Color v) { m.SetItemHotBkColor(v); });
  entry.attributes["itemtextcolor"] = MenuSetter(ParseColor, [](Menu& m, Color v) { m.SetItemTextColor(v); });
  return entry;
}

ControlClass MenuElementClass() {
  ControlClass entry{"MenuElement", "MenuElementUI", "LabelUI", [] { return std::make_unique<MenuElement>(); }, {}};
  entry.attributes["checked"] = [](Control& control, std::string_view value) {
    auto* item = dynamic_cast<MenuElement*>(&control);
    const std::optional<bool> checked = ParseBool(value);
    if (item == nullptr || !checked) return false;
    item->SetChecked(*checked);
    return true;
  };
  return entry;
}

}  // namespace

void RegisterMenuClasses() {
  static std::once_flag once;
  // Later or concurrent calls return only once both classes are registered, and never register
  // them twice.
  std::call_once(once, [] {
    RegisterControlClass(MenuClass());
    RegisterControlClass(MenuElementClass());
  });
}

}  // namespace ui
