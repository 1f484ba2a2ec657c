// A single-line text box. Positions are byte offsets into the ANSI text and always sit on
// character boundaries (a GBK double-byte character is one character). Typing replaces the
// selection and posts "textchanged"; text set from code does not post. The text never
// exceeds MaxChar bytes: what does not fit is cut at a character boundary.
// Every public method takes the tree lock (any thread).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/label.h"

namespace ui {

class Button;

class Edit : public Label {
 public:
  // The largest MaxChar accepted.
  static constexpr int kMaxCharLimit = 32767;

  Edit();
  std::string_view ClassName() const override;

  // Replaces the text (cut to MaxChar), puts the caret at its end and clears the selection.
  void SetText(std::string_view text) override;

  // Shows one '*' per character.
  bool IsPassword() const;
  void SetPassword(bool on);
  int MaxChar() const;
  // False (unchanged) outside [0, kMaxCharLimit]; a shorter limit cuts the text.
  bool SetMaxChar(int bytes);
  bool IsReadOnly() const;
  void SetReadOnly(bool on);

  std::size_t CaretPosition() const;
  // Selection start and end (start <= end); equal when nothing is selected.
  std::size_t SelectionStart() const;
  std::size_t SelectionEnd() const;
  // Selects [anchor, caret) in either order; positions past the end or inside a character
  // move back to the character's start. The caret goes to `caret`.
  void SetSelection(std::size_t anchor, std::size_t caret);
  void SelectAll();

  // The grey hint shown inside the field while its text is empty (skin `prompttext`, in
  // `prompttextcolor`, kDefaultPromptColor unless set); never part of Text().
  static constexpr Color kDefaultPromptColor = 0xFFA0A0A0;
  std::string PromptText() const;
  void SetPromptText(std::string_view text);
  Color PromptTextColor() const;
  void SetPromptTextColor(Color color);

  // Enter in this edit clicks `button` (Activate) while the button is in the same tree;
  // null unlinks.
  void SetDefaultButton(Button* button);

  // Image strings per state; false (unchanged) for a malformed one.
  bool SetNormalImage(std::string_view image);
  bool SetHotImage(std::string_view image);
  bool SetFocusedImage(std::string_view image);
  bool SetDisabledImage(std::string_view image);
  // Fills the text area behind the text (0: nothing).
  void SetNativeBkColor(Color color);

  void HandleEvent(const Event& event) override;

 protected:
  void PaintStatusImages(Painter& painter) override;
  void PaintText(Painter& painter) override;

 private:
  std::string Shown() const;
  std::size_t PositionAt(Point point) const;
  int CaretOffset(std::size_t position) const;
  void KeepCaretVisible();
  void Type(std::string_view typed);
  void EraseSelectionOrChar(bool forward);
  void MoveCaret(std::size_t position, bool extend);
  void HandleKey(const Event& event);
  void ReplaceText(std::string text, std::size_t caret);
  void PressDefaultButton();

  bool password_ = false;
  int maxChar_ = 255;
  bool readOnly_ = false;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  int scrollX_ = 0;
  Button* defaultButton_ = nullptr;
  std::string normalImage_;
  std::string hotImage_;
  std::string focusedImage_;
  std::string disabledImage_;
  Color nativeBkColor_ = 0;
  std::string promptText_;
  Color promptTextColor_ = kDefaultPromptColor;
};

}  // namespace ui
