// A button that stays selected. Options sharing a group name in one window are exclusive:
// selecting one unselects the others, and a click selects. Without a group an option is a
// check box and a click toggles it. Every public method takes the tree lock (any thread).
//
// What a window's receiver sees of a click on an option:
//   1. "click" from the option, while Selected() still answers the state before the click
//      (a handler may read it to tell whether the user is clearing a check box);
//   2. then the state changes, and "selectchanged" follows from the option when it changed:
//      from the newly selected member of a group only (the members it unselects post
//      nothing); from a check box on every toggle. A handler that sets the option's state
//      itself (Selected(bool), even to the state it has) has decided it: the click then
//      changes nothing more, so a window that keeps its own flag checks the option to match.
// Selected(bool) from code posts the same single "selectchanged" when it changes the state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/button.h"

namespace ui {

class Option : public Button {
 public:
  std::string_view ClassName() const override;

  std::string Group() const;
  // Joining a group does not change any option's state.
  void SetGroup(std::string_view group);

  bool Selected() const;
  // Selecting a grouped option unselects the others of its group in the same tree (found
  // from the topmost ancestor). Setting the current state changes and posts nothing.
  void Selected(bool selected);

  std::string SelectedImage() const;
  bool SetSelectedImage(std::string_view image);
  std::string SelectedHotImage() const;
  bool SetSelectedHotImage(std::string_view image);
  // 0: a selected option keeps the button's text colours.
  Color SelectedTextColor() const;
  void SetSelectedTextColor(Color color);

  // Posts "click", then selects (grouped) or toggles (check box). False when disabled.
  bool Activate() override;

 protected:
  void PaintStatusImages(Painter& painter) override;
  Color StateTextColor() const override;

 private:
  // Sets the state and posts "selectchanged" when it changes; under the lock.
  void ChangeSelection(bool selected);

  std::string group_;
  bool selected_ = false;
  std::uint64_t selectionsFromCode_ = 0;  // calls of Selected(bool), so a click sees its handler's
  std::string selectedImage_;
  std::string selectedHotImage_;
  Color selectedTextColor_ = 0;
};

}  // namespace ui
