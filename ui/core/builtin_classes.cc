// The attribute tables of Control and the containers.
#include "builtin_classes.h"

#include <memory>

#include "ui/container.h"

namespace ui::core_detail {
namespace {

// Accepts 0 to kMaxExtent. A value outside, such as -1 or 32768, is refused rather than clamped,
// so the attribute keeps its former value.
std::optional<int> ParseLength(std::string_view text) {
  std::optional<int> value = ParseInt(text);
  if (!value || *value < 0 || *value > kMaxExtent) return std::nullopt;
  return value;
}

// Both parts must be in range; one bad part refuses the whole pair.
std::optional<Size> ParseLengths(std::string_view text) {
  std::optional<Size> size = ParseSize(text);
  if (!size || size->cx < 0 || size->cy < 0 || size->cx > kMaxExtent || size->cy > kMaxExtent) return std::nullopt;
  return size;
}

// Four non-negative sides (padding, inset).
std::optional<Rect> ParseSides(std::string_view text) {
  std::optional<Rect> sides = ParseRect(text);
  if (!sides) return std::nullopt;
  for (int side : {sides->left, sides->top, sides->right, sides->bottom}) {
    if (side < 0 || side > kMaxExtent) return std::nullopt;
  }
  return sides;
}

// Unlike the lengths above, sides may be negative here, because a floating control may start to
// the left of its parent or above it.
std::optional<Rect> ParsePosition(std::string_view text) {
  std::optional<Rect> pos = ParseRect(text);
  if (!pos) return std::nullopt;
  for (int side : {pos->left, pos->top, pos->right, pos->bottom}) {
    if (side < -kMaxExtent || side > kMaxExtent) return std::nullopt;
  }
  return pos;
}

// Wraps the text in an optional so it fits Setter's parse step. The result always holds a value,
// so an empty string is applied as well. The view still points at the caller's text, which is
// enough because the setter applies it before returning.
std::optional<std::string_view> AnyText(std::string_view text) { return text; }

// Parses the image description just to validate it and hands on the original text, since controls
// store images as text and parse them when drawing.
std::optional<std::string_view> ImageText(std::string_view text) {
  if (!ParseImageSpec(text)) return std::nullopt;
  return text;
}

// A setter for controls of class T: parses the value, refuses it when malformed (or when the
// control is not a T), then applies it.
template <class T, class Parse, class Apply>
AttributeSetter Setter(Parse parse, Apply apply) {
  // Parser and action are captured by copy, so the setter stays usable after this function
  // returns. The type check comes first, then the parse, and the control is touched only when both
  // succeed.
  return [parse, apply](Control& control, std::string_view value) {
    auto* target = dynamic_cast<T*>(&control);
    if (target == nullptr) return false;
    auto parsed = parse(value);
    if (!parsed) return false;
    return apply(*target, *parsed);
  };
}

// For setters that report nothing: once the value has parsed, the attribute counts as applied and
// the result is true.
template <class Apply>
AttributeSetter ControlSetter(auto parse, Apply apply) {
  return Setter<Control>(parse, [apply](Control& control, const auto& value) {
    apply(control, value);
    return true;
  });
}

// The same for containers. A control that is not a Container is turned away by the cast in Setter
// before the value is parsed.
template <class Apply>
AttributeSetter ContainerSetter(auto parse, Apply apply) {
  return Setter<Container>(parse, [apply](Container& container, const auto& value) {
    apply(container, value);
    return true;
  });
}

}  // namespace

// The third string names the base class and is empty here because Control is the root;
// ContainerClass names "ControlUI" in that place.
ControlClass ControlBaseClass() {
  ControlClass c{"Control", "ControlUI", "", [] { return std::make_unique<Control>(); }, {}};
  auto& a = c.attributes;
  a["name"] = ControlSetter(AnyText, [](Control& control, std::string_view v) { control.SetName(v); });
  a["text"] = ControlSetter(AnyText, [](Control& control, std::string_view v) { control.SetText(v); });
  a["tooltip"] = ControlSetter(AnyText, [](Control& control, std::string_view v) { control.SetToolTip(v); });
  a["userdata"] = ControlSetter(AnyText, [](Control& control, std::string_view v) { control.SetUserData(v); });
  // For a floating control its place in the parent; for a flowing one its fixed size.
  a["pos"] = ControlSetter(ParsePosition, [](Control& control, const Rect& pos) {
    // Both uses are filled in, because "float" may come before or after "pos". A rectangle from
    // 10,20 to 110,50 gives that float position and a fixed size of 100 by 30. If right lies
    // before left, the negative width is stored as 0, which layouts read as no fixed width.
    control.SetFloatPosition(pos);
    control.SetFixedWidth(pos.width());
    control.SetFixedHeight(pos.height());
  });
  a["float"] = ControlSetter(ParseBool, [](Control& control, bool on) { control.SetFloat(on); });
  a["width"] = ControlSetter(ParseLength, [](Control& control, int v) { control.SetFixedWidth(v); });
  a["height"] = ControlSetter(ParseLength, [](Control& control, int v) { control.SetFixedHeight(v); });
  // Minimum and maximum sizes are stored as pairs, so each of these four setters reads the other
  // dimension back and passes it along. That way minwidth and minheight can be given in either
  // order without one erasing the other.
  a["minwidth"] =
      ControlSetter(ParseLength, [](Control& control, int v) { control.SetMinSize({v, control.MinSize().cy}); });
  a["minheight"] =
      ControlSetter(ParseLength, [](Control& control, int v) { control.SetMinSize({control.MinSize().cx, v}); });
  a["maxwidth"] =
      ControlSetter(ParseLength, [](Control& control, int v) { control.SetMaxSize({v, control.MaxSize().cy}); });
  a["maxheight"] =
      ControlSetter(ParseLength, [](Control& control, int v) { control.SetMaxSize({control.MaxSize().cx, v}); });
  a["padding"] = ControlSetter(ParseSides, [](Control& control, const Rect& v) { control.SetPadding(v); });
  a["bkcolor"] = ControlSetter(ParseColor, [](Control& control, Color v) { control.SetBkColor(v); });
  // The text is checked here because SetBkImage stores what it is given and reports nothing.
  a["bkimage"] = ControlSetter(ImageText, [](Control& control, std::string_view v) { control.SetBkImage(v); });
  a["bordersize"] = ControlSetter(ParseLength, [](Control& control, int v) { control.SetBorderSize(v); });
  a["bordercolor"] = ControlSetter(ParseColor, [](Control& control, Color v) { control.SetBorderColor(v); });
  a["borderround"] = ControlSetter(ParseLengths, [](Control& control, Size v) { control.SetBorderRound(v); });
  a["visible"] = ControlSetter(ParseBool, [](Control& control, bool on) { control.SetVisible(on); });
  a["enabled"] = ControlSetter(ParseBool, [](Control& control, bool on) { control.SetEnabled(on); });
  a["mouse"] = ControlSetter(ParseBool, [](Control& control, bool on) { control.SetMouseEnabled(on); });
  return c;
}

ControlClass ContainerClass() {
  ControlClass c{"Container", "ContainerUI", "ControlUI", [] { return std::make_unique<Container>(); }, {}};
  auto& a = c.attributes;
  a["inset"] = ContainerSetter(ParseSides, [](Container& container, const Rect& v) { container.SetInset(v); });
  a["childpadding"] = ContainerSetter(ParseLength, [](Container& container, int v) { container.SetChildPadding(v); });
  a["vscrollbar"] = ContainerSetter(ParseBool, [](Container& container, bool on) { container.SetVScrollBar(on); });
  // Written out by hand because the parser also needs the container's current style as its
  // starting point, which a Setter parser does not receive. A refused value leaves the style as it
  // was.
  a["vscrollbarstyle"] = [](Control& control, std::string_view value) {
    auto* container = dynamic_cast<Container*>(&control);
    if (container == nullptr) return false;
    std::optional<ScrollBarStyle> style = ParseScrollBarStyle(value, container->VScrollBarStyle());
    if (style) container->SetVScrollBarStyle(*style);
    return style.has_value();
  };
  return c;
}

// The attribute map is empty: this class adds none of its own and names ContainerUI as its base.
ControlClass VerticalLayoutClass() {
  return {"VerticalLayout", "VerticalLayoutUI", "ContainerUI", [] { return std::make_unique<VerticalLayout>(); }, {}};
}

ControlClass HorizontalLayoutClass() {
  return {"HorizontalLayout", "HorizontalLayoutUI", "ContainerUI",
          [] { return std::make_unique<HorizontalLayout>(); }, {}};
}

ControlClass TabLayoutClass() {
  ControlClass c{"TabLayout", "TabLayoutUI", "ContainerUI", [] { return std::make_unique<TabLayout>(); }, {}};
  // Uses Setter directly, since PreselectItem gives its own verdict: a well-formed index can still
  // be refused, and that result goes back to the caller.
  c.attributes["selectedid"] = Setter<TabLayout>(ParseLength, [](TabLayout& tab, int index) {
    return tab.PreselectItem(index);
  });
  return c;
}

}  // namespace ui::core_detail
