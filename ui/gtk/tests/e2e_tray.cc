// The owner of a notification-area icon for the end-to-end test: `e2e_tray SKIN_FOLDER
// REPORT_FILE [show]` creates a window from the skin "tray.xml" at (500, 300), hidden unless
// `show` is given, and its icon, appends "icon"
// (or "no icon", and ends, when the desktop has no notification area) to the report, then
// "tray ID MESSAGE" (the mouse message in hex) for each mouse message the icon brings. A
// right-button release ends it.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "ui/message_loop.h"
#include "ui/messages.h"
#include "ui/tray_icon.h"
#include "ui/window.h"

namespace {

void Report(const std::string& file, const std::string& line) { std::ofstream(file, std::ios::app) << line << "\n"; }

class TrayOwner : public ui::Window {
 public:
  TrayOwner(std::string folder, std::string report) : folder_(std::move(folder)), report_(std::move(report)) {}

  std::string SkinFolder() const override { return folder_; }
  std::string SkinFile() const override { return "tray.xml"; }

  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override {
    handled = message == ui::msg::kTrayIcon;
    if (!handled) return 0;
    char line[64];
    std::snprintf(line, sizeof line, "tray %u 0x%X", static_cast<unsigned>(wParam), static_cast<unsigned>(lParam));
    Report(report_, line);
    if (lParam == ui::msg::kRButtonUp) ui::MessageLoop::ForCurrentThread()->Quit(0);
    return 0;
  }

 private:
  std::string folder_;
  std::string report_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "show")) return 2;
  TrayOwner owner(argv[1], argv[2]);
  if (!owner.Create(nullptr, "KestroTrayE2E", ui::style::kPopup, 0, {500, 300, 520, 320})) return 1;
  if (argc == 4) owner.Show(true, false);
  std::unique_ptr<ui::WindowTrayIcon> icon = ui::WindowTrayIcon::Create(owner);
  Report(argv[2], icon != nullptr ? "icon" : "no icon");
  if (icon == nullptr) return 0;
  return ui::MessageLoop::ForCurrentThread()->Run();
}
