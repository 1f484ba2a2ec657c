// How long the drawer's acceleration settings page takes on the headless backend: the list
// builder filling the two node lists with 100 rows each, and a full frame of the page with
// both lists full (layout and paint of the whole drawer). Each should stay within 5 ms.
// With a folder argument it also saves the drawer's pages there as PNG files.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/node_ranking.h"
#include "core/sign_in_rules.h"
#include "pages/drawer_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "settings_parts.h"
#include "testing/ui_driver.h"
#include "ui/message_loop.h"

namespace {

constexpr int kRounds = 60;
constexpr double kGoalMs = 5.0;

// <chrono> cannot be compiled with the GBK execution character set; timespec_get can.
double NowMs() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The median of `rounds` runs of `work`, in milliseconds; `before` runs untimed first.
template <class Before, class Work>
double Median(int rounds, Before before, Work work) {
  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    before();
    const double start = NowMs();
    work();
    times.push_back(NowMs() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void Report(const char* what, double ms) {
  std::printf("%-62s median %6.2f ms   goal <= %.0f ms   %s\n", what, ms, kGoalMs, ms <= kGoalMs ? "met" : "MISSED");
}

// Rows as the ranking makes them, with names as long as the service's.
catalogue::RankedNodes HundredRowsEach() {
  catalogue::RankedNodes nodes;
  for (int row = 0; row < 100; ++row) {
    const std::string number = std::to_string(row + 1);
    nodes.super.push_back({"华东电信" + number + "区", "198.18.64.1", "100", std::to_string(20 + row % 40) + "ms",
                           "0%", row % 9 == 0 ? "100" : "35", "3000", number, "1"});
    nodes.advanced.push_back({"华北联通" + number + "区", "198.18.64.2", "50", "NoPing", "100%", "62", "1000", number,
                              "1"});
  }
  return nodes;
}

void RunFor(std::uint32_t milliseconds) {
  const std::uint32_t start = platform::clock::UnscaledTickCount();
  ui::Window ticker;  // wakes the loop so it can see the time
  ticker.Create(nullptr, "", ui::style::kPopup, 0, {0, 0, 1, 1});
  ticker.SetTimer(nullptr, 1, 20);
  ui::MessageLoop::ForCurrentThread()->RunUntil(
      [&] { return platform::clock::UnscaledTickCount() - start >= milliseconds; });
}

void Save(pages::CDrawerDialog& drawer, const std::string& folder, const std::string& name) {
  testing_support::RunUntilIdle();
  if (!testing_support::RenderPng(drawer, folder + "/" + name + ".png")) std::fprintf(stderr, "cannot save %s\n", name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "";
  ui::Window login;
  if (!login.Create(nullptr, "Kestro", ui::style::kPopup, 0, {0, 0, 300, 200})) return 1;
  core::SignInRecord record;
  record.account = "demo@kestro.example";
  core::SignInReply reply = core::ReadSignInReply("Y|2026-12-31|0|100|0|2025-06-01|0|0|203.0.113.57");
  record.replyFields = reply.fields;
  record.expiryLabel = reply.expiryLabel;
  core::StoreSignIn(record);
  pages::CreateDrawer(login);
  pages::ShowPanelsAfterSignIn(record.account);
  RunFor(1500);  // the settings load and the first slide
  pages::CDrawerDialog* drawer = pages::Drawer();
  if (drawer == nullptr || pages::MainPanel() == nullptr || !pages::MainPanel()->drawerOpen) {
    std::fprintf(stderr, "the drawer did not come up\n");
    return 1;
  }
  if (!folder.empty()) Save(*drawer, folder, "drawer-membership");
  drawer->SelectPage(pages::CDrawerDialog::kSpeedSettingsPage);
  const catalogue::RankedNodes nodes = HundredRowsEach();

  const double fill = Median(
      kRounds, [] {}, [&] { pages::settings::FillNodeLists(*drawer, nodes); });
  testing_support::RunUntilIdle();
  const ui::Rect whole{0, 0, drawer->WindowRect().width(), drawer->WindowRect().height()};
  const double frame = Median(
      kRounds, [&] { drawer->Invalidate(whole); }, [] { testing_support::RunUntilIdle(); });
  Report("fill VIPlist1 and VIPlist2 with 100 node rows each", fill);
  Report("a full frame of the acceleration settings page, lists full", frame);

  if (!folder.empty()) {
    Save(*drawer, folder, "drawer-settings-nodes");
    for (const char* header : {"vipnod2", "speedstay", "speedmode"}) {
      pages::settings::ExpandSection(*drawer, header);
      Save(*drawer, folder, std::string("drawer-settings-") + header);
    }
    const struct {
      int page;
      const char* name;
    } pages[] = {{pages::CDrawerDialog::kLoginServicePage, "drawer-login-service"},
                 {pages::CDrawerDialog::kCarrierPage, "drawer-carrier"},
                 {pages::CDrawerDialog::kDisclaimerPage, "drawer-disclaimer"}};
    for (const auto& page : pages) {
      drawer->SelectPage(page.page);
      Save(*drawer, folder, page.name);
    }
  }
  pages::ClosePanels();
  testing_support::RunUntilIdle();
  return 0;
}
