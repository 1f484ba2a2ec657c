// The skinned side of the start-up benchmark: `start_window SKIN_FOLDER` shows the skin
// "window.xml" (400 x 260, CJK text) through the framework and quits once it has been laid
// out, painted and the loop has gone idle (a timer of the shortest period after windowinit,
// during which the desktop draws the window).
#include <string>

#include "ui/message_loop.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

class StartWindow : public ui::Window {
 public:
  explicit StartWindow(std::string folder) : folder_(std::move(folder)) {}

  std::string SkinFolder() const override { return folder_; }
  std::string SkinFile() const override { return "window.xml"; }

  void OnNotify(const ui::Notification& n) override {
    if (n.type == "windowinit") SetTimer(nullptr, kIdleTimer, ui::MessageLoop::kMinimumTimerMs);
  }

  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t,
                                    bool& handled) override {
    handled = message == ui::msg::kTimer && wParam == kIdleTimer;
    if (handled) ui::MessageLoop::ForCurrentThread()->Quit(0);
    return 0;
  }

 private:
  static constexpr std::uintptr_t kIdleTimer = 1;
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  StartWindow window(argv[1]);
  if (!window.Create(nullptr, "Kestro", ui::style::kPopup, 0)) return 1;
  window.CenterWindow();
  window.ShowModal();
  return 0;
}
