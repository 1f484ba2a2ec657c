#include "ui/edit.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"
#include "controls/gbk_text.h"
#include "ui/button.h"
#include "ui/container.h"

namespace ui {
namespace {

constexpr Color kSelectionColor = 0xFF3399FF;
constexpr int kKeyA = 0x41;

// Searches depth first and only compares addresses, so `wanted` is never dereferenced and may
// point to a control that no longer exists.
bool InTree(Control& root, const Control* wanted) {
  if (&root == wanted) return true;
  auto* container = dynamic_cast<Container*>(&root);
  if (container == nullptr) return false;
  for (std::size_t i = 0; i < container->Count(); ++i) {
    if (InTree(*container->ItemAt(i), wanted)) return true;
  }
  return false;
}

}  // namespace

Edit::Edit() = default;

std::string_view Edit::ClassName() const { return "EditUI"; }

// Cuts the text to maxChar_ bytes and puts the caret at its end with nothing selected. Unlike
// ReplaceText, it does not itself post "textchanged".
void Edit::SetText(std::string_view text) {
  TreeLock lock(TreeMutex());
  std::string_view kept = detail::CutAtBoundary(text, static_cast<std::size_t>(maxChar_));
  Label::SetText(kept);
  caret_ = anchor_ = kept.size();
  scrollX_ = 0;
}

bool Edit::IsPassword() const { return Locked(password_); }

void Edit::SetPassword(bool on) { Locked<kRepaint>(password_, on); }

int Edit::MaxChar() const { return Locked(maxChar_); }

// The limit is in bytes, and one out of range changes nothing. Text that is too long is shortened
// through Label::SetText, because Edit::SetText would move the caret to the end; SetSelection then
// fits the old offsets to the shorter text.
bool Edit::SetMaxChar(int bytes) {
  TreeLock lock(TreeMutex());
  if (bytes < 0 || bytes > kMaxCharLimit) return false;
  maxChar_ = bytes;
  std::string text = Text();
  if (text.size() > static_cast<std::size_t>(bytes)) {
    std::size_t anchor = anchor_;
    std::size_t caret = caret_;
    Label::SetText(detail::CutAtBoundary(text, static_cast<std::size_t>(bytes)));
    SetSelection(anchor, caret);
  }
  return true;
}

bool Edit::IsReadOnly() const { return Locked(readOnly_); }

void Edit::SetReadOnly(bool on) { Locked(readOnly_, on); }

std::size_t Edit::CaretPosition() const { return Locked(caret_); }

std::size_t Edit::SelectionStart() const {
  TreeLock lock(TreeMutex());
  return std::min(anchor_, caret_);
}

std::size_t Edit::SelectionEnd() const {
  TreeLock lock(TreeMutex());
  return std::max(anchor_, caret_);
}

// The anchor may lie after the caret, as it does after selecting backwards; code that needs an
// ordered range takes the min and max.
void Edit::SetSelection(std::size_t anchor, std::size_t caret) {
  TreeLock lock(TreeMutex());
  std::string text = Text();
  anchor_ = detail::CharStart(text, anchor);
  caret_ = detail::CharStart(text, caret);
  Invalidate();
}

void Edit::SelectAll() {
  TreeLock lock(TreeMutex());
  SetSelection(0, Text().size());
}

std::string Edit::PromptText() const { return Locked(promptText_); }

void Edit::SetPromptText(std::string_view text) { Locked<kRepaint>(promptText_, text); }

Color Edit::PromptTextColor() const { return Locked(promptTextColor_); }

void Edit::SetPromptTextColor(Color color) { Locked<kRepaint>(promptTextColor_, color); }

void Edit::SetDefaultButton(Button* button) { Locked(defaultButton_, button); }

bool Edit::SetNormalImage(std::string_view image) { return Locked<kImage>(normalImage_, image); }

bool Edit::SetHotImage(std::string_view image) { return Locked<kImage>(hotImage_, image); }

bool Edit::SetFocusedImage(std::string_view image) { return Locked<kImage>(focusedImage_, image); }

bool Edit::SetDisabledImage(std::string_view image) { return Locked<kImage>(disabledImage_, image); }

void Edit::SetNativeBkColor(Color color) { Locked<kRepaint>(nativeBkColor_, color); }

// Cases that return keep the event from Label, while those that break pass it on after acting.
void Edit::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  switch (event.kind) {
    case EventKind::Char:
      // Characters that arrive with Ctrl held are dropped, so Ctrl+A selects without also typing.
      if ((event.modifiers & kModControl) == 0) Type(event.text);
      return;
    case EventKind::KeyDown:
      HandleKey(event);
      return;
    case EventKind::ButtonDown:
      if (!IsEnabled()) return;
      SetFocus();
      // Shift keeps the anchor, so a shifted press extends the selection to the pointer.
      MoveCaret(PositionAt(event.point), (event.modifiers & kModShift) != 0);
      break;
    case EventKind::MouseMove:
      if (IsPushed()) MoveCaret(PositionAt(event.point), true);
      break;
    case EventKind::ButtonUp:
      // A text box is not clicked: the release only ends a drag selection.
      SetPushed(false);
      return;
    case EventKind::DoubleClick:
      SelectAll();
      return;
    default:
      break;
  }
  Label::HandleEvent(event);
}

void Edit::HandleKey(const Event& event) {
  std::string text = Text();
  bool shift = (event.modifiers & kModShift) != 0;
  std::size_t start = std::min(anchor_, caret_);
  std::size_t end = std::max(anchor_, caret_);
  switch (event.key) {
    case kKeyBack:
      EraseSelectionOrChar(false);
      break;
    case kKeyDelete:
      EraseSelectionOrChar(true);
      break;
    case kKeyLeft:
      // Without Shift, an arrow key first collapses a selection to its edge: with 2 to 5 selected,
      // Left goes to 2 and Right to 5. With Shift, the caret moves by one character and the anchor
      // stays.
      MoveCaret(!shift && start != end ? start : detail::PrevChar(text, caret_), shift);
      break;
    case kKeyRight:
      MoveCaret(!shift && start != end ? end : detail::NextChar(text, caret_), shift);
      break;
    case kKeyHome:
      MoveCaret(0, shift);
      break;
    case kKeyEnd:
      MoveCaret(text.size(), shift);
      break;
    case kKeyEnter:
      PressDefaultButton();
      break;
    case kKeyA:
      if ((event.modifiers & kModControl) != 0) SelectAll();
      break;
    default:
      break;
  }
}

// Replaces the selection with as much of the typed text as fits. The selection is erased from a
// local copy first, so its bytes count as room: with a limit of 10, a full text and 3 bytes
// selected, 3 bytes can go in.
void Edit::Type(std::string_view typed) {
  if (readOnly_) return;
  std::string clean = detail::PrintableChars(typed);
  if (clean.empty()) return;
  std::string text = Text();
  std::size_t start = std::min(anchor_, caret_);
  std::size_t end = std::max(anchor_, caret_);
  text.erase(start, end - start);
  // The inner min keeps the unsigned subtraction from wrapping if the text is longer than the
  // limit.
  std::size_t room = static_cast<std::size_t>(maxChar_) - std::min(text.size(), static_cast<std::size_t>(maxChar_));
  std::string_view inserted = detail::CutAtBoundary(clean, room);
  // When nothing fits but there was a selection, the edit goes on and just removes the selection.
  if (inserted.empty() && start == end) return;
  text.insert(start, inserted);
  ReplaceText(std::move(text), start + inserted.size());
}

// An empty selection is first stretched over the next or previous character. If the range is still
// empty, nothing changes and no event is posted.
void Edit::EraseSelectionOrChar(bool forward) {
  if (readOnly_) return;
  std::string text = Text();
  std::size_t start = std::min(anchor_, caret_);
  std::size_t end = std::max(anchor_, caret_);
  if (start == end) {
    if (forward) {
      end = detail::NextChar(text, caret_);
    } else {
      start = detail::PrevChar(text, caret_);
    }
  }
  if (start == end) return;
  text.erase(start, end - start);
  ReplaceText(std::move(text), start);
}

// Uses Label::SetText because Edit::SetText would put the caret at the end and reset the scroll.
// The event is posted last, when text and caret already agree.
void Edit::ReplaceText(std::string text, std::size_t caret) {
  Label::SetText(text);
  caret_ = anchor_ = caret;
  Post("textchanged");
}

// Does not check `position`, so callers must pass a character boundary within the text.
void Edit::MoveCaret(std::size_t position, bool extend) {
  caret_ = position;
  if (!extend) anchor_ = position;
  Invalidate();
}

void Edit::PressDefaultButton() {
  if (defaultButton_ == nullptr) return;
  Control* root = this;
  while (root->Parent() != nullptr) root = root->Parent();
  // The button may have left the tree (and been freed) since it was linked.
  if (InTree(*root, defaultButton_)) defaultButton_->Activate();
}

// Masks with one star per character, not per byte, so a two-byte character shows as one star.
std::string Edit::Shown() const {
  std::string text = Text();
  return password_ ? std::string(detail::CharCount(text), '*') : text;
}

// Gives the pixel width of the text before `position`, without scrolling. The prefix is masked
// just as Shown does it, or the caret would drift away from the stars. Without a host it answers
// 0.
int Edit::CaretOffset(std::size_t position) const {
  ControlHost* host = Host();
  if (host == nullptr || position == 0) return 0;
  std::string prefix = Text().substr(0, position);
  if (password_) prefix.assign(detail::CharCount(prefix), '*');
  return host->MeasureText(prefix, CurrentFont()).cx;
}

// Walks the character boundaries until the distance to the pointer stops shrinking. With
// boundaries at 0, 10, 20 and 30 pixels and x at 14, the distances are 14, 4 and 6, so the one at
// 10 wins; a tie goes to the left one. The loop also ends when NextChar no longer advances.
std::size_t Edit::PositionAt(Point point) const {
  std::string text = Text();
  int x = point.x - TextRect().left + scrollX_;
  std::size_t best = 0;
  int bestDistance = std::abs(x);
  for (std::size_t at = detail::NextChar(text, 0); at > best; at = detail::NextChar(text, at)) {
    int distance = std::abs(CaretOffset(at) - x);
    if (distance >= bestDistance) break;
    best = at;
    bestDistance = distance;
  }
  return best;
}

// The extra 1 leaves a column for the caret bar: with a width of 100 and the caret at 130,
// scrollX_ becomes 31 and the bar lands on column 99, the last visible one.
void Edit::KeepCaretVisible() {
  int width = TextRect().width();
  int x = CaretOffset(caret_);
  if (x - scrollX_ >= width) scrollX_ = x - width + 1;
  if (x < scrollX_) scrollX_ = x;
  scrollX_ = std::max(scrollX_, 0);
}

// Here focus comes before hot, the reverse of Button.
void Edit::PaintStatusImages(Painter& painter) {
  TreeLock lock(TreeMutex());
  const std::string* chosen = &normalImage_;
  if (!IsEnabled()) {
    if (!disabledImage_.empty()) chosen = &disabledImage_;
  } else if (IsFocused() && !focusedImage_.empty()) {
    chosen = &focusedImage_;
  } else if (IsHot() && !hotImage_.empty()) {
    chosen = &hotImage_;
  }
  if (!chosen->empty()) DrawImage(painter, *chosen);
}

void Edit::PaintText(Painter& painter) {
  TreeLock lock(TreeMutex());
  Rect area = TextRect();
  if (area.empty()) return;
  if ((nativeBkColor_ >> 24) != 0) painter.FillRect(area, nativeBkColor_);
  // May change scrollX_, so it has to run before the origin is computed from it.
  KeepCaretVisible();
  FontSpec font = CurrentFont();
  Color color = StateTextColor();
  int origin = area.left - scrollX_;
  painter.PushClip(area);
  std::size_t start = std::min(anchor_, caret_);
  std::size_t end = std::max(anchor_, caret_);
  // The highlight goes under the text and is drawn only with focus, though the selection itself is
  // kept.
  if (IsFocused() && start != end) {
    painter.FillRect({origin + CaretOffset(start), area.top, origin + CaretOffset(end), area.bottom}, kSelectionColor);
  }
  std::string shown = Shown();
  if (shown.empty() && !promptText_.empty()) {
    // Only the vertical alignment is kept: caret offsets and scrolling count from the left edge,
    // so centred or right-aligned text would not match them.
    const std::uint32_t style = (Align() & (kAlignVCenter | kAlignBottom)) | kSingleLine | kEndEllipsis;
    painter.DrawText(area, promptText_, font, promptTextColor_, style);
  }
  if (!shown.empty()) {
    // The rectangle is widened to the whole text, so only the clip cuts it off at the visible
    // area.
    int right = std::max(area.right, origin + painter.MeasureText(shown, font).cx + 1);
    std::uint32_t style = (Align() & (kAlignVCenter | kAlignBottom)) | kSingleLine;
    painter.DrawText({origin, area.top, right, area.bottom}, shown, font, color, style);
  }
  if (IsFocused()) {
    // The bar is as high as a line of text but no higher than the area, and centred in it: 16 in
    // an area of 30 starts 7 down.
    int height = std::min(painter.MeasureText("|", font).cy, area.height());
    int top = area.top + (area.height() - height) / 2;
    int x = origin + CaretOffset(caret_);
    painter.FillRect({x, top, x + 1, top + height}, color);
  }
  painter.PopClip();
}

namespace detail {

ControlClass EditClass() {
  ControlClass entry{"Edit", "EditUI", "LabelUI", [] { return std::make_unique<Edit>(); }, {}};
  entry.attributes["password"] = MakeSetter<Edit>(ParseBool, &Edit::SetPassword);
  // Negative values fail in the parser, and those above kMaxCharLimit are refused by SetMaxChar
  // itself.
  entry.attributes["maxchar"] = MakeSetter<Edit>(ParseNonNegative, &Edit::SetMaxChar);
  entry.attributes["readonly"] = MakeSetter<Edit>(ParseBool, &Edit::SetReadOnly);
  entry.attributes["normalimage"] = MakeSetter<Edit>(ParseImageText, &Edit::SetNormalImage);
  entry.attributes["hotimage"] = MakeSetter<Edit>(ParseImageText, &Edit::SetHotImage);
  entry.attributes["focusedimage"] = MakeSetter<Edit>(ParseImageText, &Edit::SetFocusedImage);
  entry.attributes["disabledimage"] = MakeSetter<Edit>(ParseImageText, &Edit::SetDisabledImage);
  entry.attributes["nativebkcolor"] = MakeSetter<Edit>(ParseColor, &Edit::SetNativeBkColor);
  entry.attributes["prompttext"] = MakeSetter<Edit>(ParseText, &Edit::SetPromptText);
  entry.attributes["prompttextcolor"] = MakeSetter<Edit>(ParseColor, &Edit::SetPromptTextColor);
  return entry;
}

}  // namespace detail
}  // namespace ui
