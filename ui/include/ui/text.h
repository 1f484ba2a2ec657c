// A label for longer texts: word-wrapped lines from the top, rich text when showhtml is on.
// Every public method takes the tree lock (any thread).
// The class's own name hides Control::Text() inside it: read its text through a Control&
// or as `text->Control::Text()`.
#pragma once

#include <string_view>

#include "ui/label.h"

namespace ui {

class Text : public Label {
 public:
  Text();
  std::string_view ClassName() const override;
};

}  // namespace ui
