// How fast the game grid changes: rebuilding screen 1 of 27 tiles (25 games, the
// download/update and the add-game tile) with its page dots and the stored list, and switching
// to screen 2 by its dot, each laid out and painted on the headless backend. Goal: 5 ms each.
// Runs in an install folder of its own (a temporary one whose Skin is the build's).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/process_catalogue.h"
#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/library_page.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "platform/clock.h"
#include "testing/process_clock.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "ui/message_loop.h"
#include "ui/window.h"

namespace {

constexpr int kGames = 25;
constexpr int kRounds = 200;
constexpr double kGoalMs = 5.0;

void Report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-58s median %6.3f ms  p90 %6.3f ms  max %6.3f ms  (goal <= %.0f ms)\n", what, ms[ms.size() / 2],
              ms[ms.size() * 9 / 10], ms.back(), kGoalMs);
}

// Times `step` (with the layout and paint it causes) after `prepare`, which is not timed.
std::vector<double> Time(const std::function<void()>& prepare, const std::function<void()>& step) {
  std::vector<double> ms;
  for (int round = 0; round < kRounds; ++round) {
    prepare();
    testing_support::RunUntilIdle();
    const double start = testing_support::MonotonicMs();
    step();
    testing_support::RunUntilIdle();
    ms.push_back(testing_support::MonotonicMs() - start);
  }
  return ms;
}

}  // namespace

int main() {
  const testing_support::TempDir folder;
  std::filesystem::create_directory_symlink(KESTRO_STAGE_DIR "/Skin", folder.path() / "Skin");
  const testing_support::ScopedEnvironment installDir("KESTRO_INSTALL_DIR", folder.path().string() + "/");
  const testing_support::ScopedEnvironment backend("KESTRO_UI", "headless");

  // Games with and without logo files, as a real list has them.
  const char* const ids[] = {"starring", "stormarena", "ironorbit", "nologo"};
  catalogue::GameCatalogue games;
  std::string stored;
  for (int i = 1; i <= kGames; ++i) {
    const std::string name = "游戏" + std::to_string(i);
    games.push_back({name, "", "1", "h", "", ids[i % 4], std::to_string(i)});
    stored = name + (stored.empty() ? "" : "|") + stored;
  }
  catalogue::SetProcessGames(games);
  const core::UserSettings& settings = core::UserSettings::Installed();
  settings.WritePlain("bench", "Gamedefault", "1");
  settings.WritePlain("bench", "gamelist", stored);

  int status = 1;
  {
    ui::Window login;
    login.Create(nullptr, "login", ui::style::kPopup, 0, {0, 0, 300, 200});
    login.SetTimer(nullptr, 1, 10);
    pages::CreateDrawer(login);
    pages::ShowPanelsAfterSignIn("bench");
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::MessageLoop::ForCurrentThread()->RunUntil([&] {
      const pages::CSecondDialog* panel = pages::MainPanel();
      return (panel != nullptr && panel->drawerOpen && panel->SlidesIdle()) ||
             platform::clock::UnscaledTickCount() - start > 5000;
    });
    pages::CSecondDialog* panel = pages::MainPanel();
    if (panel != nullptr && panel->drawerOpen) {
      panel->SelectPage(pages::CSecondDialog::kMyGamesPage);
      std::printf("%d tiles on screen 1 of the game grid, %d rounds, backend headless\n", kGames + 2, kRounds);
      const auto screenOne = [panel] {
        panel->pageNumber = 1;
        pages::library::RebuildGameGrid(*panel, false);
      };
      Report("rebuild screen 1 (tiles, dots, stored list), lay out, paint", Time([] {}, screenOne));
      Report("switch to screen 2 by its dot, lay out, paint", Time(screenOne, [panel] {
               if (ui::Control* dot = panel->gridPageDots[2].Get()) pages::library::OnGridClick(*panel, *dot);
             }));
      status = 0;
    } else {
      std::fprintf(stderr, "the panels did not come up\n");
    }
    pages::ClosePanels();
    testing_support::RunUntilIdle();
  }
  return status;
}
