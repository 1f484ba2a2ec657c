// A skinned window for the end-to-end test: `e2e_window SKIN_FOLDER REPORT_FILE [popup]`. It
// shows the skin "window.xml" at (100, 100) (as a popup menu window with "popup"), appends
// "shown BACKEND" to the report once its skin is laid out, "click NAME" for each click
// notification and "deactivated" when told it lost the pointer (a press outside a popup); a
// click of the button "login" or the deactivation closes it.
#include <fstream>
#include <memory>
#include <string>

#include "ui/control.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

class E2eWindow : public ui::Window {
 public:
  E2eWindow(std::string folder, std::string report, bool popup)
      : folder_(std::move(folder)), report_(std::move(report)), popup_(popup) {}

  std::string SkinFolder() const override { return folder_; }
  std::string SkinFile() const override { return "window.xml"; }

  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t,
                                    bool& handled) override {
    handled = false;
    if (popup_ && message == ui::msg::kActivate && wParam == 0) {
      Report("deactivated");
      Close(0);
    }
    return 0;
  }

  void OnNotify(const ui::Notification& n) override {
    if (n.type == "windowinit") Report("shown " + std::string(ui::CurrentBackend().Name()));
    if (n.type == "click" && n.sender != nullptr) {
      Report("click " + n.sender->Name());
      if (n.sender->Name() == "login") Close(0);
    }
  }

 private:
  void Report(const std::string& line) { std::ofstream(report_, std::ios::app) << line << "\n"; }

  std::string folder_;
  std::string report_;
  bool popup_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "popup")) return 2;
  const bool popup = argc == 4;
  E2eWindow window(argv[1], argv[2], popup);
  const std::uint32_t exStyle = popup ? ui::exstyle::kPopupMenu : 0;
  if (!window.Create(nullptr, "KestroE2E", ui::style::kPopup, exStyle, {100, 100, 400, 300})) return 1;
  return window.ShowModal() == 0 ? 0 : 1;
}
