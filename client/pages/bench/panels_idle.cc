// The CPU the main panel and the drawer cost while the user does nothing: a sign-in shows
// both windows, the drawer slides out, and the process's CPU time is read over the next ten
// seconds. Runs on the process's backend (the desktop one on $DISPLAY, e.g. an Xvfb, else
// headless). With a folder argument it waits there as long as a file "hold" exists, so the
// windows can be photographed, before it measures. Runs in an install folder of its own (a
// temporary one whose Skin is the build's).
#include <cstdio>
#include <filesystem>
#include <string>

#include "pages/drawer_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "platform/clock.h"
#include "testing/process_clock.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "ui/backend.h"
#include "ui/message_loop.h"
#include "ui/window.h"

namespace {

constexpr std::uint32_t kMeasureMs = 10000;

// Runs the UI loop for `milliseconds` of real time, or while `holdFile` exists.
void RunFor(std::uint32_t milliseconds, const std::string& holdFile = {}) {
  ui::Window ticker;  // wakes the loop once a second so it can see the time
  ticker.Create(nullptr, "", ui::style::kPopup, 0, {0, 0, 1, 1});
  ticker.SetTimer(nullptr, 1, 1000);
  const std::uint32_t start = platform::clock::UnscaledTickCount();
  ui::MessageLoop::ForCurrentThread()->RunUntil([&] {
    if (!holdFile.empty()) return !std::filesystem::exists(holdFile);
    return platform::clock::UnscaledTickCount() - start >= milliseconds;
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string holdFile = argc > 1 ? std::string(argv[1]) + "/hold" : std::string();
  const testing_support::TempDir folder;
  std::filesystem::create_directory_symlink(KESTRO_STAGE_DIR "/Skin", folder.path() / "Skin");
  const testing_support::ScopedEnvironment installDir("KESTRO_INSTALL_DIR", folder.path().string() + "/");
  ui::Window login;
  if (!login.Create(nullptr, "Kestro", ui::style::kPopup, 0, {0, 0, 300, 200})) return 1;
  pages::CreateDrawer(login);
  pages::ShowPanelsAfterSignIn("player1");
  // The first slide ends within a second.
  RunFor(1500);
  const pages::CSecondDialog* panel = pages::MainPanel();
  if (panel == nullptr || !panel->drawerOpen) {
    std::fprintf(stderr, "the panels did not come up\n");
    return 1;
  }
  if (!holdFile.empty()) RunFor(0, holdFile);

  const double cpuBefore = testing_support::OwnCpuTimeMs() / 1000.0;
  const std::uint32_t start = platform::clock::UnscaledTickCount();
  RunFor(kMeasureMs);
  const double wall = (platform::clock::UnscaledTickCount() - start) / 1000.0;
  const double cpu = testing_support::OwnCpuTimeMs() / 1000.0 - cpuBefore;
  std::printf("backend %s: main panel and drawer idle for %.1f s used %.3f s of CPU = %.2f%% of one core\n",
              std::string(ui::CurrentBackend().Name()).c_str(), wall, cpu, 100.0 * cpu / wall);
  pages::ClosePanels();
  RunFor(100);
  return 0;
}
