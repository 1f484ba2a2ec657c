// A plain message box that carries its own skin, so that it shows even when the skin files
// are missing or broken: a title, a message and "确定".
#pragma once

#include <string>
#include <string_view>

#include "ui/window.h"

namespace core {

class MessageDialog : public ui::Window {
 public:
  // Texts are ANSI.
  MessageDialog(std::string title, std::string message);

  std::string WindowClassName() const override;
  std::string SkinText() const override;

 protected:
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;

 private:
  const std::string title_;
  const std::string message_;
};

// Shows the message over `owner` (may be null) and returns when the user closes it. The UI
// thread.
void ShowMessage(ui::Window* owner, std::string_view title, std::string_view message);

// The message for a skin file that cannot be used: it names the file and says why.
std::string SkinErrorMessage(std::string_view skinFile);

// Tells the user that `skinFile` cannot be used and the program must end. The UI thread.
void ReportSkinError(ui::Window* owner, std::string_view skinFile);

}  // namespace core
