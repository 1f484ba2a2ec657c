#include "ui/option.h"

#include <memory>
#include <vector>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"
#include "ui/container.h"

namespace ui {
namespace {

// Every option of `group` under `root` (itself included).
void CollectGroup(Control& root, std::string_view group, std::vector<Option*>& found) {
  if (auto* option = dynamic_cast<Option*>(&root); option != nullptr && option->Group() == group) {
    found.push_back(option);
  }
  if (auto* container = dynamic_cast<Container*>(&root); container != nullptr) {
    for (std::size_t i = 0; i < container->Count(); ++i) CollectGroup(*container->ItemAt(i), group, found);
  }
}

}  // namespace

std::string_view Option::ClassName() const { return "OptionUI"; }

std::string Option::Group() const { return Locked(group_); }

void Option::SetGroup(std::string_view group) { Locked(group_, group); }

bool Option::Selected() const { return Locked(selected_); }

void Option::Selected(bool selected) {
  TreeLock lock(TreeMutex());
  // Counted even if the state stays the same, so a click handler that sets the current value still
  // prevents the toggle that would follow.
  ++selectionsFromCode_;
  ChangeSelection(selected);
}

void Option::ChangeSelection(bool selected) {
  // Setting the present state again posts no message and leaves the group alone.
  if (selected == selected_) return;
  // Only selecting affects the others. Deselecting a member from code may leave its group with
  // none selected.
  if (selected && !group_.empty()) {
    // The search starts from the topmost parent, so members may sit in different containers. An
    // option without a parent finds only itself.
    Control* root = this;
    while (root->Parent() != nullptr) root = root->Parent();
    std::vector<Option*> group;
    CollectGroup(*root, group_, group);
    // Only the newly selected member tells of the change: a group's receiver reacts once.
    for (Option* other : group) {
      if (other != this && other->selected_) {
        other->selected_ = false;
        other->Invalidate();
      }
    }
  }
  // The state is stored after the others are cleared and before the message is posted, so a
  // receiver sees the group already settled.
  selected_ = selected;
  Invalidate();
  Post("selectchanged");
}

std::string Option::SelectedImage() const { return Locked(selectedImage_); }

bool Option::SetSelectedImage(std::string_view image) { return Locked<kImage>(selectedImage_, image); }

std::string Option::SelectedHotImage() const { return Locked(selectedHotImage_); }

bool Option::SetSelectedHotImage(std::string_view image) { return Locked<kImage>(selectedHotImage_, image); }

Color Option::SelectedTextColor() const { return Locked(selectedTextColor_); }

void Option::SetSelectedTextColor(Color color) { Locked<kRepaint>(selectedTextColor_, color); }

bool Option::Activate() {
  TreeLock lock(TreeMutex());
  if (!IsInputEnabled() || !IsVisible()) return false;
  // The state changes once "click" has been handled, so its handler reads the state from
  // before the click; a grouped option is selected, a check box toggles. A handler that set
  // the state itself has decided it.
  const std::uint64_t selectionsBefore = selectionsFromCode_;
  PostThen("click", [this, selectionsBefore] {
    // If a handler calls Selected(true) on an unselected check box, the counter has moved on and
    // the step is skipped. Without the comparison the toggle would switch the box off again.
    if (selectionsFromCode_ == selectionsBefore) ChangeSelection(group_.empty() ? !selected_ : true);
  });
  return true;
}

void Option::PaintStatusImages(Painter& painter) {
  TreeLock lock(TreeMutex());
  // The most specific image comes first. A selected option under the mouse without a hot image
  // uses the selected one, and without that the button's images.
  if (selected_ && IsHot() && IsEnabled() && !selectedHotImage_.empty()) {
    DrawImage(painter, selectedHotImage_);
  } else if (selected_ && !selectedImage_.empty()) {
    DrawImage(painter, selectedImage_);
  } else {
    Button::PaintStatusImages(painter);
  }
}

Color Option::StateTextColor() const {
  // As with the label's disabled color, 0 means not set.
  if (selected_ && IsEnabled() && selectedTextColor_ != 0) return selectedTextColor_;
  return Button::StateTextColor();
}

namespace detail {

ControlClass OptionClass() {
  ControlClass entry{"Option", "OptionUI", "ButtonUI", [] { return std::make_unique<Option>(); }, {}};
  entry.attributes["group"] = [](Control& control, std::string_view value) {
    auto* option = dynamic_cast<Option*>(&control);
    if (option == nullptr) return false;
    // Any text is accepted. An empty value takes the option out of its group and makes it toggle
    // by itself.
    option->SetGroup(value);
    return true;
  };
  // This runs the full selection change, so other members are cleared only if the group name has
  // been set before it.
  entry.attributes["selected"] = MakeSetter<Option>(ParseBool, [](Option& o, bool v) { o.Selected(v); });
  entry.attributes["selectedimage"] = MakeSetter<Option>(ParseImageText, &Option::SetSelectedImage);
  entry.attributes["selectedhotimage"] = MakeSetter<Option>(ParseImageText, &Option::SetSelectedHotImage);
  entry.attributes["selectedtextcolor"] = MakeSetter<Option>(ParseColor, &Option::SetSelectedTextColor);
  return entry;
}

}  // namespace detail
}  // namespace ui
