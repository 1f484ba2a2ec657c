#include "ui/label.h"

#include <memory>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"

namespace ui {

Label::Label() = default;

std::string_view Label::ClassName() const { return "LabelUI"; }

int Label::FontIndex() const { return Locked(font_); }

void Label::SetFont(int index) { Locked<kRepaint>(font_, index < 0 ? -1 : index); }

Color Label::TextColor() const { return Locked(textColor_); }

void Label::SetTextColor(Color color) { Locked<kRepaint>(textColor_, color); }

Color Label::DisabledTextColor() const { return Locked(disabledTextColor_); }

void Label::SetDisabledTextColor(Color color) { Locked<kRepaint>(disabledTextColor_, color); }

std::uint32_t Label::Align() const { return Locked(align_); }

void Label::SetAlign(std::uint32_t style) { Locked<kRepaint>(align_, style); }

Rect Label::TextPadding() const { return Locked(textPadding_); }

void Label::SetTextPadding(const Rect& padding) { Locked<kRepaint>(textPadding_, padding); }

bool Label::EndEllipsis() const { return Locked(endEllipsis_); }

void Label::SetEndEllipsis(bool on) { Locked<kRepaint>(endEllipsis_, on); }

bool Label::ShowHtml() const { return Locked(showHtml_); }

void Label::SetShowHtml(bool on) { Locked<kRepaint>(showHtml_, on); }

void Label::SetMultiLine(bool on) {
  TreeLock lock(TreeMutex());
  // Word break and single line exclude each other, so setting one clears the other. The remaining
  // alignment bits, such as horizontal placement, stay as they were.
  align_ = on ? (align_ & ~static_cast<std::uint32_t>(kSingleLine)) | kWordBreak
              : (align_ & ~static_cast<std::uint32_t>(kWordBreak)) | kSingleLine;
  Invalidate();
}

Color Label::StateTextColor() const {
  // A disabled color of 0 means none was chosen, and the label then keeps its normal color while
  // disabled.
  if (!IsEnabled() && disabledTextColor_ != 0) return disabledTextColor_;
  return textColor_;
}

FontSpec Label::CurrentFont() const {
  ControlHost* host = Host();
  // The font index only has meaning to a host, so a label outside one gets a default font.
  return host != nullptr ? host->Font(font_) : FontSpec{};
}

Rect Label::TextRect() const { return Position().Deflate(textPadding_); }

void Label::PaintText(Painter& painter) {
  TreeLock lock(TreeMutex());
  std::string text = Text();
  if (text.empty()) return;
  // The ellipsis bit is added for this draw only. Align() therefore does not report it, and
  // turning the ellipsis off needs no repair of align_.
  std::uint32_t style = endEllipsis_ ? align_ | kEndEllipsis : align_;
  if (showHtml_) {
    painter.DrawRichText(TextRect(), text, CurrentFont(), StateTextColor(), style);
  } else {
    painter.DrawText(TextRect(), text, CurrentFont(), StateTextColor(), style);
  }
}

namespace detail {

ControlClass LabelClass() {
  ControlClass entry{"Label", "LabelUI", "ControlUI", [] { return std::make_unique<Label>(); }, {}};
  entry.attributes["font"] = MakeSetter<Label>(ParseNonNegative, [](Label& l, int v) {
    l.SetFont(v);
  });
  entry.attributes["textcolor"] = MakeSetter<Label>(ParseColor, [](Label& l, Color v) {
    l.SetTextColor(v);
  });
  entry.attributes["disabledtextcolor"] = MakeSetter<Label>(ParseColor, [](Label& l, Color v) {
    l.SetDisabledTextColor(v);
  });
  entry.attributes["align"] = [](Control& control, std::string_view value) {
    auto* label = dynamic_cast<Label*>(&control);
    if (label == nullptr) return false;
    // The parser is given the label's current style along with the text, which is why this
    // attribute has its own function instead of MakeSetter. Text that does not parse leaves the
    // style alone.
    std::optional<std::uint32_t> style = ParseAlign(value, label->Align());
    if (!style) return false;
    label->SetAlign(*style);
    return true;
  };
  entry.attributes["textpadding"] = MakeSetter<Label>(ParseRect, [](Label& l, Rect v) {
    l.SetTextPadding(v);
  });
  entry.attributes["endellipsis"] = MakeSetter<Label>(ParseBool, [](Label& l, bool v) {
    l.SetEndEllipsis(v);
  });
  entry.attributes["showhtml"] = MakeSetter<Label>(ParseBool, [](Label& l, bool v) {
    l.SetShowHtml(v);
  });
  entry.attributes["multiline"] = MakeSetter<Label>(ParseBool, [](Label& l, bool v) {
    l.SetMultiLine(v);
  });
  return entry;
}

}  // namespace detail
}  // namespace ui
