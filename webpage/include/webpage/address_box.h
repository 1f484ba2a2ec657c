// Pages the programs open in the browser (the client's account, membership, chat and
// announcement pages, the installer's agreement, the uninstaller's help). Where no browser can
// be started for the user (the desktop user cannot be known, no opener), the page's address
// is shown instead, in a small box of its own, selectable, so the user can copy it into a
// browser by hand.
#pragma once

#include <string>
#include <string_view>

#include "ui/window.h"

namespace webpage {

// The box that shows an address. It frees itself when its window goes.
class AddressBox : public ui::Window {
 public:
  explicit AddressBox(std::string url);

  std::string WindowClassName() const override;
  std::string SkinText() const override;
  const std::string& Url() const { return url_; }

 protected:
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;
  void OnFinalMessage() override;

 private:
  const std::string url_;
};

// Opens `url` (ANSI) in the browser; when that cannot be done, shows it in an AddressBox over
// `owner` (may be null) and returns at once. True when the browser was started. The UI
// thread.
bool OpenPage(ui::Window* owner, std::string_view url);

}  // namespace webpage
