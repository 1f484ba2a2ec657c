// A label for longer texts: word-wrapped lines from the top, rich text when showhtml is on.
// With `autocalcheight` it asks its parent's layout for the height its whole text takes in
// its width, so that a container with a scroll bar (vscrollbar) holds and scrolls all of it: a
// 20 KB log or an announcement.
// Every public method takes the tree lock (any thread).
// The class's own name hides Control::Text() inside it: read its text through a Control&
// or as `text->Control::Text()`.
#pragma once

#include <string>
#include <string_view>

#include "ui/label.h"

namespace ui {

class Text : public Label {
 public:
  Text();
  std::string_view ClassName() const override;

  bool AutoCalcHeight() const;
  void SetAutoCalcHeight(bool on);
  void SetText(std::string_view text) override;
  // With autocalcheight: its fixed width (or the width offered) and the height its text
  // takes there, text padding included.
  Size EstimateSize(Size available) const override;

 private:
  bool autoCalcHeight_ = false;
  // The last measure, reused while text, width and font stay (layout asks often).
  mutable std::string measuredText_;
  mutable int measuredWidth_ = -1;
  mutable FontSpec measuredFont_;
  mutable int measuredHeight_ = 0;
};

}  // namespace ui
