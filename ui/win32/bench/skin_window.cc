// Skin files shown as windows through the framework on the desktop backend, for the Windows
// start-up and idle figures: `ui_skin_window SKIN_FOLDER FILE...` shows each file as a window
// titled with the file's name, side by side from the screen's top left so that none covers
// another, and runs the loop until it is ended.
#include <memory>
#include <string>
#include <vector>

#include "testing/ui_driver.h"
#include "ui/message_loop.h"
#include "ui/messages.h"
#include "ui/window.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  constexpr int kGap = 40;
  std::vector<std::unique_ptr<testing_support::SkinFileWindow>> windows;
  int left = kGap;
  for (int i = 2; i < argc; ++i) {
    auto window = std::make_unique<testing_support::SkinFileWindow>(argv[1], argv[i]);
    if (!window->Create(nullptr, argv[i], ui::style::kPopup, 0)) return 1;
    window->Move({left, kGap});
    left += window->WindowRect().width() + kGap;
    window->Show(true, false);
    windows.push_back(std::move(window));
  }
  return ui::MessageLoop::ForCurrentThread()->Run();
}
