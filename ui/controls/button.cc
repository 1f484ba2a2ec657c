/*
 * Adds state-dependent pictures and text colours to a label. Painting picks one image and one
 * colour by the same order, pushed, then hot, then focused, and a state whose image or colour is
 * unset is passed over for the next. An empty string means no image and 0 means no colour. The
 * image and colour setters and getters take the tree lock, while StateTextColor reads the same
 * fields without taking it.
 */
#include "ui/button.h"

#include <memory>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"

namespace ui {
Button::Button() { SetAlign(kAlignCenter | kAlignVCenter | kSingleLine); }

std::string_view Button::ClassName() const { return "ButtonUI"; }

// Returns a copy made under the lock, so the caller's string does not change when another thread
// sets a new image.
std::string Button::NormalImage() const {
  TreeLock lock(TreeMutex());
  return normalImage_;
}

bool Button::SetNormalImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  return ChangeImage(normalImage_, image);
}

std::string Button::HotImage() const {
  TreeLock lock(TreeMutex());
  return hotImage_;
}

bool Button::SetHotImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  return ChangeImage(hotImage_, image);
}

std::string Button::PushedImage() const {
  TreeLock lock(TreeMutex());
  return pushedImage_;
}

bool Button::SetPushedImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  return ChangeImage(pushedImage_, image);
}

std::string Button::FocusedImage() const {
  TreeLock lock(TreeMutex());
  return focusedImage_;
}

bool Button::SetFocusedImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  return ChangeImage(focusedImage_, image);
}

std::string Button::DisabledImage() const {
  TreeLock lock(TreeMutex());
  return disabledImage_;
}

bool Button::SetDisabledImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  return ChangeImage(disabledImage_, image);
}

Color Button::HotTextColor() const {
  TreeLock lock(TreeMutex());
  return hotTextColor_;
}

void Button::SetHotTextColor(Color color) {
  TreeLock lock(TreeMutex());
  Change(hotTextColor_, color);
}

Color Button::PushedTextColor() const {
  TreeLock lock(TreeMutex());
  return pushedTextColor_;
}

void Button::SetPushedTextColor(Color color) {
  TreeLock lock(TreeMutex());
  Change(pushedTextColor_, color);
}

Color Button::FocusedTextColor() const {
  TreeLock lock(TreeMutex());
  return focusedTextColor_;
}

void Button::SetFocusedTextColor(Color color) {
  TreeLock lock(TreeMutex());
  Change(focusedTextColor_, color);
}

// A disabled button ignores pushed, hot and focused, and falls back to the normal image when it
// has no disabled one. A button both pushed and hot with no pushed image shows the hot one.
void Button::PaintStatusImages(Painter& painter) {
  TreeLock lock(TreeMutex());
  const std::string* chosen = &normalImage_;
  if (!IsEnabled()) {
    if (!disabledImage_.empty()) chosen = &disabledImage_;
  } else if (IsPushed() && !pushedImage_.empty()) {
    chosen = &pushedImage_;
  } else if (IsHot() && !hotImage_.empty()) {
    chosen = &hotImage_;
  } else if (IsFocused() && !focusedImage_.empty()) {
    chosen = &focusedImage_;
  }
  if (!chosen->empty()) DrawImage(painter, *chosen);
}

// A disabled button takes the label's colour, as does an enabled one with no matching colour set.
// With pushed 0 and hot 0xFF0000FF, a button both pushed and hot gets 0xFF0000FF.
Color Button::StateTextColor() const {
  if (IsEnabled()) {
    if (IsPushed() && pushedTextColor_ != 0) return pushedTextColor_;
    if (IsHot() && hotTextColor_ != 0) return hotTextColor_;
    if (IsFocused() && focusedTextColor_ != 0) return focusedTextColor_;
  }
  return Label::StateTextColor();
}

namespace detail {

ControlClass ButtonClass() {
  ControlClass entry{"Button", "ButtonUI", "LabelUI", [] { return std::make_unique<Button>(); }, {}};
  // ParseImageText refuses malformed text before the setter runs.
  entry.attributes["normalimage"] = MakeSetter<Button>(ParseImageText, &Button::SetNormalImage);
  entry.attributes["hotimage"] = MakeSetter<Button>(ParseImageText, &Button::SetHotImage);
  entry.attributes["pushedimage"] = MakeSetter<Button>(ParseImageText, &Button::SetPushedImage);
  entry.attributes["focusedimage"] = MakeSetter<Button>(ParseImageText, &Button::SetFocusedImage);
  entry.attributes["disabledimage"] = MakeSetter<Button>(ParseImageText, &Button::SetDisabledImage);
  // The colour setters return nothing, so a value that parses is accepted; 0 turns that state's
  // colour off.
  entry.attributes["hottextcolor"] = MakeSetter<Button>(ParseColor, &Button::SetHotTextColor);
  entry.attributes["pushedtextcolor"] = MakeSetter<Button>(ParseColor, &Button::SetPushedTextColor);
  entry.attributes["focusedtextcolor"] = MakeSetter<Button>(ParseColor, &Button::SetFocusedTextColor);
  return entry;
}

}  // namespace detail
}  // namespace ui
