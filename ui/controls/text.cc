#include "ui/text.h"

#include <memory>

#include "controls/class_tables.h"

namespace ui {

Text::Text() { SetAlign(kAlignLeft | kAlignTop | kWordBreak); }

std::string_view Text::ClassName() const { return "TextUI"; }

namespace detail {

ControlClass TextClass() {
  return {"Text", "TextUI", "LabelUI", [] { return std::make_unique<Text>(); }, {}};
}

}  // namespace detail
}  // namespace ui
