// A label that is clicked: an image and a text colour per state (normal, hot, pushed,
// focused, disabled). A press and release inside it posts "click" (Control::Activate).
// Image setters take image strings (values.h); a malformed one is refused (false).
// Every public method takes the tree lock (any thread).
#pragma once

#include <string>
#include <string_view>

#include "ui/label.h"

namespace ui {

class Button : public Label {
 public:
  Button();
  std::string_view ClassName() const override;

  std::string NormalImage() const;
  bool SetNormalImage(std::string_view image);
  std::string HotImage() const;
  bool SetHotImage(std::string_view image);
  std::string PushedImage() const;
  bool SetPushedImage(std::string_view image);
  std::string FocusedImage() const;
  bool SetFocusedImage(std::string_view image);
  std::string DisabledImage() const;
  bool SetDisabledImage(std::string_view image);

  // 0: that state keeps the label's text colour.
  Color HotTextColor() const;
  void SetHotTextColor(Color color);
  Color PushedTextColor() const;
  void SetPushedTextColor(Color color);
  Color FocusedTextColor() const;
  void SetFocusedTextColor(Color color);

 protected:
  // Paints the image of the first state that has one: disabled, pushed, hot, focused;
  // the normal image otherwise.
  void PaintStatusImages(Painter& painter) override;
  Color StateTextColor() const override;

 private:
  std::string normalImage_;
  std::string hotImage_;
  std::string pushedImage_;
  std::string focusedImage_;
  std::string disabledImage_;
  Color hotTextColor_ = 0;
  Color pushedTextColor_ = 0;
  Color focusedTextColor_ = 0;
};

}  // namespace ui
