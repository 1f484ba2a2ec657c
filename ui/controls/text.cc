#include "ui/text.h"

#include <memory>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"

namespace ui {

Text::Text() { SetAlign(kAlignLeft | kAlignTop | kWordBreak); }

std::string_view Text::ClassName() const { return "TextUI"; }

bool Text::AutoCalcHeight() const { return Locked(autoCalcHeight_); }

void Text::SetAutoCalcHeight(bool on) { Locked<kRelayout>(autoCalcHeight_, on); }

void Text::SetText(std::string_view text) {
  TreeLock lock(TreeMutex());
  // Setting equal text must not cost a layout, so this check comes before both the label's setter
  // and NeedLayout.
  if (Control::Text() == text) return;
  Label::SetText(text);
  if (autoCalcHeight_) NeedLayout();
}

Size Text::EstimateSize(Size available) const {
  TreeLock lock(TreeMutex());
  const Size fixed = Label::EstimateSize(available);
  ControlHost* host = Host();
  if (!autoCalcHeight_ || host == nullptr) return fixed;
  const Rect padding = TextPadding();
  // A fixed width wins over the offered one. With no fixed width, 200 available and 5 of padding
  // on either side, the text is measured at 190.
  const int width = (fixed.cx > 0 ? fixed.cx : available.cx) - padding.left - padding.right;
  const std::string text = Control::Text();
  const FontSpec font = CurrentFont();
  // The host measures again only when the width, font or text differs from the last measurement.
  if (width != measuredWidth_ || font != measuredFont_ || text != measuredText_) {
    measuredHeight_ =
        text.empty() ? 0 : host->MeasureTextBlock(text, font, std::max(width, 1), Align(), ShowHtml()).cy;
    measuredText_ = text;
    measuredWidth_ = width;
    measuredFont_ = font;
  }
  return {fixed.cx, measuredHeight_ + padding.top + padding.bottom};
}

namespace detail {

ControlClass TextClass() {
  ControlClass entry{"Text", "TextUI", "LabelUI", [] { return std::make_unique<Text>(); }, {}};
  entry.attributes["autocalcheight"] = MakeSetter<Text>(ParseBool, &Text::SetAutoCalcHeight);
  return entry;
}

}  // namespace detail
}  // namespace ui
