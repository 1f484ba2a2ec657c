// The acceleration's side of the main panel and the drawer on the headless backend, driven
// as a user drives them: the acceleration buttons with their failure texts and countdown, the
// stop confirmation box, the repair boxes and the log page with its copy. An engine stand-in
// counts the calls, so nothing here touches the host's connections or routes; the outside
// repair programs are recording stand-ins found on the search path.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accel/live_meter.h"
#include "accel/stop_workers.h"
#include "catalogue/node_lists.h"
#include "catalogue/process_catalogue.h"
#include "core/user_settings.h"
#include "pages/window_refs.h"
#include "pages/accel_buttons.h"
#include "pages/boxes.h"
#include "accel/client_state.h"
#include "pages/drawer_dialog.h"
#include "pages/library_page.h"
#include "pages/log_text.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "platform/clock.h"
#include "engine_stand_in.h"
#include "recording_home_frame.h"
#include "platform/fs.h"
#include "testing/files.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "ui/backend.h"
#include "ui/message_loop.h"

namespace {

namespace driver = testing_support;
using pages::CDrawerDialog;
using pages::CSecondDialog;
using Texts = std::vector<std::string>;

// What the engine stand-in was asked.
using namespace pages_test::engine_stand_in;

// The node as the success page's meter sees it: the first echo of a measuring comes back
// after 23 ms, every later one is lost.
std::atomic<int> echoes{0};
platform::icmp::EchoReply Echo(std::uint32_t, std::string_view, std::uint32_t) {
  if (echoes++ == 0) return {platform::icmp::kSuccess, 23, {}};
  return {platform::icmp::kTimedOut, 0, {}};
}

using HomeFrame = pages_test::RecordingHomeFrame;

const catalogue::GameCatalogue kGames = {
    {"星环远征", "198.18.10.0:255.255.255.0", "1,2", "h", "", "starring", "1001"},
    {"孤岛", "198.18.12.0:255.255.255.0", "9", "q", "", "island", "1006"},
};

class AccelPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pages::accel_buttons::SetPanelEngine(Exports());
    accel::ProcessLiveMeter().SetEcho(Echo);
  }

  void SetUp() override {
    Reset();
    pages::TheClientState().Reset();
    catalogue::SetProcessGames(kGames);
    home_ = static_cast<HomeFrame*>(core::AdoptWindow(core::WindowRole::HomeFrame, std::make_unique<HomeFrame>()));
    ASSERT_TRUE(home_->Create(nullptr, "home", ui::style::kPopup, 0, {0, 0, 20, 20}));
    home_->Show();
    ui::Window& login = *core::AdoptWindow(core::WindowRole::Login, std::make_unique<ui::Window>());
    ASSERT_TRUE(login.Create(home_, "login", ui::style::kPopup, 0, {10, 10, 410, 310}));
    // Keeps the loop waking while workers change the windows.
    login.SetTimer(nullptr, 1, 10);
    login.Show();
    pages::CreateDrawer(login);
    pages::ShowPanelsAfterSignIn("demo@kestro.example");
    RunUntil([] {
      const CSecondDialog* panel = pages::MainPanel();
      return panel != nullptr && panel->drawerOpen && panel->SlidesIdle();
    });
    panel_ = pages::MainPanel();
    drawer_ = pages::Drawer();
    ShowAdvancedPage();
  }

  // The drawer's page with the repair tools and the log button.
  void ShowAdvancedPage() {
    drawer_->SelectPage(CDrawerDialog::kAdvancedPage);
    driver::RunUntilIdle();
  }

  void TearDown() override {
    // Each test waits for the last step of the workers it started; this lets them return.
    RunUntil([] { return false; }, 100);
    pages::ClosePanels();
    driver::RunUntilIdle();
    core::ReleaseWindows();
  }

  // Runs the UI loop until `done` holds (false after `limitMs`), then until idle.
  static bool RunUntil(const std::function<bool()>& done, std::uint32_t limitMs = 5000) {
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::MessageLoop::ForCurrentThread()->RunUntil(
        [&] { return done() || platform::clock::UnscaledTickCount() - start > limitMs; });
    driver::RunUntilIdle();
    return done();
  }

  ui::Control& PanelControl(const char* name) {
    ui::Control* control = panel_->Find<ui::Control>(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }
  ui::Control& DrawerControl(const char* name) {
    ui::Control* control = drawer_->Find<ui::Control>(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }

  // A page the game library shows: the chosen game's page with its start button.
  void ShowChosenGame(const char* game) {
    pages::TheClientState().SetCurrentGame(game);
    accel::RefreshGameImages(*panel_, kGames, game);
    PanelControl("Beginspeed").SetVisible(true);
    panel_->SelectPage(CSecondDialog::kChosenGamePage);
    driver::RunUntilIdle();
  }

  // A run on the panel, started as 一键加速 starts one, of a node of a fixed record (its probe
  // address resolves nowhere, so nothing is sent); answers once it has dialed.
  pages::RunNumber StartRunOnFixedNode() {
    pages::TheClientState().SetCurrentGame("星环远征");
    accel::RunContext context{pages::TheClientState(), kGames, fixedNodes_, "demo@kestro.example", "demo1234",
                              core::UserSettings::Installed(), *panel_, pages::accel_buttons::PanelEngine()};
    context.liveMeter = nullptr;
    const pages::RunNumber run = accel::StartAccelerationRun(std::move(context));
    EXPECT_TRUE(RunUntil([] { return dials == 1; })) << "the run never dialed";
    return run;
  }
  static std::vector<catalogue::NodeRecord> FixedNode(const std::vector<std::string>&) {
    return {{"1", "华东电信一区", "198.18.64.1", "no host", "100", "5", "349", "0", "1", "35%"}};
  }
  static bool RunEnded(pages::RunNumber run) {
    return RunUntil([run] { return pages::TheClientState().runs.AwaitEnd(run, std::chrono::milliseconds(0)); },
                    30000);
  }

  // A run that ended on the page a test shows without running one (every earlier run ended).
  static pages::RunNumber EndedRun() {
    pages::AccelerationRuns& runs = pages::TheClientState().runs;
    EXPECT_TRUE(runs.AwaitEnd(runs.Latest(), std::chrono::seconds(30))) << "a run of an earlier test still goes";
    const pages::RunNumber run = runs.Begin();
    runs.End(run);
    return run;
  }

  // The texts `label` shows until `done`, each once, in order.
  Texts TextsUntil(ui::Control& label, const std::function<bool()>& done) {
    Texts seen;
    RunUntil([&] {
      const std::string text = label.Text();
      if (!text.empty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
      return done();
    });
    return seen;
  }

  // Both roots in the state given, enabled state and mouse input alike.
  bool Roots(bool enabled) {
    for (ui::Control* root : {&PanelControl("窗口1"), &DrawerControl("窗口2")}) {
      if (root->IsEnabled() != enabled || root->IsMouseEnabled() != enabled) return false;
    }
    return true;
  }

  template <class Box>
  static std::vector<Box*> OpenBoxes() {
    std::vector<Box*> boxes;
    for (ui::Window* window : ui::LiveWindows()) {
      if (auto* box = dynamic_cast<Box*>(window); box != nullptr && box->IsVisible()) boxes.push_back(box);
    }
    return boxes;
  }
  template <class Box>
  static Box* OpenBox() {
    const std::vector<Box*> boxes = OpenBoxes<Box>();
    return boxes.size() == 1 ? boxes.front() : nullptr;
  }

  // What a window shows, kept beside the build for a look.
  static void Shoot(ui::Window& window, const std::string& name) {
    std::filesystem::create_directories(KESTRO_SHOTS_DIR);
    EXPECT_TRUE(driver::RenderPng(window, std::string(KESTRO_SHOTS_DIR) + "/" + name + ".png"));
  }

  HomeFrame* home_ = nullptr;
  CSecondDialog* panel_ = nullptr;
  CDrawerDialog* drawer_ = nullptr;
  catalogue::CMyCallBack results_;
  catalogue::CPingThread pinger_;
  catalogue::NodeLists fixedNodes_{pinger_, results_, FixedNode};
};

TEST_F(AccelPagesTest, ARunThatCannotStartShowsWhyOnTheFailurePageWithoutDialing) {
  testing_support::ReferenceService service;
  catalogue::SetNodeAccount({"demo@kestro.example", "demo1234"});
  const struct {
    const char* game;
    std::string_view text;
  } cases[] = {{"孤岛", "加速失败，暂无可用的加速节点"}, {"不在库中", "加速失败，游戏库中没有该游戏"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.game);
    ShowChosenGame(c.game);
    stops = 0;
    ASSERT_TRUE(driver::Click(PanelControl("Beginspeed")));
    EXPECT_TRUE(RunUntil([this] { return panel_->CurrentPage() == CSecondDialog::kFailurePage && stops == 2; }));
    EXPECT_EQ(PanelControl("Status2").Text(), c.text);
    EXPECT_EQ(dials, 0);
    EXPECT_EQ(stops, 2) << "before the run, and at its end";
    EXPECT_EQ(pages::TheClientState().nodeSwitch, 0);
  }
  Shoot(*panel_, "failure_page");
}

TEST_F(AccelPagesTest, StopOnTheSuccessPageCountsDownToTheReadyPage) {
  ShowChosenGame("孤岛");
  panel_->SelectPage(CSecondDialog::kSuccessPage);
  driver::RunUntilIdle();
  const pages::RunNumber connected = EndedRun();
  ui::Control& stopping = PanelControl("stoping");
  bool shot = false;
  ASSERT_TRUE(driver::Click(PanelControl("Stopspeed")));
  EXPECT_EQ(stops, 1);
  const Texts seen = TextsUntil(stopping, [&] {
    if (!shot && panel_->CurrentPage() == CSecondDialog::kStoppingPage) {
      Shoot(*panel_, "stopping_page");
      shot = true;
    }
    return panel_->CurrentPage() == CSecondDialog::kChosenGamePage;
  });
  EXPECT_EQ(seen, (Texts{"正在停止加速 3 ....", "正在停止加速 2 ....", "正在停止加速 1 ...."}));
  EXPECT_TRUE(pages::TheClientState().runs.StopRequested(connected));
  for (const char* image : {"gameico", "gameico1", "gameico2", "gameico3", "gameico5"}) {
    EXPECT_EQ(driver::Property(PanelControl(image), "bkimage"), "file='TaskSkin\\gameico.png'") << image;
  }
}

// Each page that shows the chosen game draws its logo in the page's frame: the game's own as
// the panel lays out the chosen game, the default icon for a game without a logo file after
// 重新加速, none of them left with the earlier game's.
TEST_F(AccelPagesTest, EveryPageShowingTheGameDrawsItsLogoOrTheDefaultIcon) {
  const struct {
    int page;
    const char* logo;
    const char* shot;
  } pages[] = {{CSecondDialog::kChosenGamePage, "gameico", "ready_page_logo"},
               {CSecondDialog::kAcceleratingPage, "gameico3", nullptr},
               {CSecondDialog::kSuccessPage, "gameico1", "success_page_logo"},
               {CSecondDialog::kFailurePage, "gameico2", "failure_page_logo"},
               {CSecondDialog::kStoppingPage, "gameico5", nullptr}};
  const std::string starring =
      "file='" + platform::fs::InstallDirectory() + "Skin\\TaskSkin\\gamelogo\\game_starring.png'";
  const auto drawsIn = [this](const char* logo) {
    // Something other than the frame's white inside the logo's square.
    const ui::Rect square = PanelControl(logo).Position();
    for (int y = square.top + 4; y < square.bottom; y += 8) {
      for (int x = square.left + 4; x < square.right; x += 8) {
        if (driver::PixelAt(*panel_, {x, y}) != 0xFFFFFFFFu) return true;
      }
    }
    return false;
  };

  // The account's stored games name 星环远征 as the chosen one while the panel lays it out;
  // later tests find the settings as they were (an empty value reads as a missing one).
  const core::UserSettings& settings = core::UserSettings::Installed();
  const std::string account = "demo@kestro.example";
  const std::pair<const char*, const char*> stored[] = {
      {"Gamedefault", "1"}, {"gamelist", "星环远征"}, {"selectgame", "星环远征"}};
  std::vector<std::pair<const char*, std::string>> earlier;
  for (const auto& [key, value] : stored) {
    earlier.emplace_back(key, settings.ReadPlain(account, key, ""));
    settings.WritePlain(account, key, value);
  }
  pages::library::LoadUserGames(*panel_);
  for (const auto& [key, value] : earlier) settings.WritePlain(account, key, value);
  for (const auto& p : pages) {
    SCOPED_TRACE(p.logo);
    panel_->SelectPage(p.page);
    driver::RunUntilIdle();
    EXPECT_EQ(driver::Property(PanelControl(p.logo), "bkimage"), starring);
    EXPECT_TRUE(drawsIn(p.logo)) << "an empty frame";
    if (p.shot != nullptr) Shoot(*panel_, p.shot);
  }

  ShowChosenGame("孤岛");
  panel_->SelectPage(CSecondDialog::kFailurePage);
  driver::RunUntilIdle();
  ASSERT_TRUE(driver::Click(PanelControl("重新加速")));
  for (const auto& p : pages) {
    SCOPED_TRACE(p.logo);
    panel_->SelectPage(p.page);
    driver::RunUntilIdle();
    EXPECT_EQ(driver::Property(PanelControl(p.logo), "bkimage"), "file='TaskSkin\\gameico.png'");
    EXPECT_TRUE(drawsIn(p.logo)) << "an empty frame";
  }
}

// The run starts the measuring as it shows the success page; the label beside "Status1"
// follows the echoes until a stop empties and hides it for good.
TEST_F(AccelPagesTest, TheSuccessPageShowsTheNodesLiveLatencyAndLossUntilAStop) {
  testing_support::ReferenceService service;
  catalogue::SetNodeAccount({"demo@kestro.example", "demo1234"});
  // 切换节点 starts a run that finds no node for this game.
  const struct {
    const char* control;
    int pageAfter;
  } cases[] = {{"Stopspeed", CSecondDialog::kChosenGamePage}, {"changspeed", CSecondDialog::kFailurePage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    ShowChosenGame("孤岛");
    panel_->SetText(accel::PanelLabel::Status1, accel::SuccessText("华东电信一区", "23ms", "0"));
    panel_->SelectPage(CSecondDialog::kSuccessPage);
    ui::Control& live = PanelControl("liveping");
    EXPECT_FALSE(live.IsVisible()) << "nothing measured yet";
    echoes = 0;
    accel::ProcessLiveMeter().Start(*panel_, "198.18.64.1");
    bool shot = c.pageAfter != CSecondDialog::kChosenGamePage;  // one screenshot, of the first figure
    const Texts seen = TextsUntil(live, [&] {
      if (!shot && live.Text() == "延迟 23ms  丢包 0%") {
        Shoot(*panel_, "success_page_live");
        shot = true;
      }
      return live.Text().find("丢包 50%") != std::string::npos;
    });
    EXPECT_EQ(seen, (Texts{"延迟 23ms  丢包 0%", "延迟 超时  丢包 50%"}));
    EXPECT_TRUE(live.IsVisible());

    ASSERT_TRUE(driver::Click(PanelControl(c.control)));
    EXPECT_EQ(live.Text(), "");
    EXPECT_FALSE(live.IsVisible());
    const int echoesAtStop = echoes;
    RunUntil([] { return false; }, static_cast<std::uint32_t>(3 * accel::kLivePeriodMs * platform::clock::TimeScale()));
    EXPECT_EQ(live.Text(), "") << "no figure after the stop";
    EXPECT_LE(echoes, echoesAtStop + 1) << "at most the echo already on its way";
    EXPECT_TRUE(RunUntil([&] { return panel_->CurrentPage() == c.pageAfter; }));
  }
}

TEST_F(AccelPagesTest, RetryOnTheFailurePageStopsAndReturnsToTheReadyPage) {
  ShowChosenGame("孤岛");
  panel_->SelectPage(CSecondDialog::kFailurePage);
  driver::RunUntilIdle();
  const pages::RunNumber failed = EndedRun();
  ASSERT_TRUE(driver::Click(PanelControl("重新加速")));
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kChosenGamePage);
  EXPECT_TRUE(pages::TheClientState().runs.StopRequested(failed));
  EXPECT_EQ(stops, 1);
}

// While the box is up neither window takes a click; 取消 gives them back, 确定 stops.
TEST_F(AccelPagesTest, TheStopConfirmationBoxHoldsBothWindowsUntilItIsAnswered) {
  ShowChosenGame("孤岛");
  panel_->SelectPage(CSecondDialog::kAcceleratingPage);
  driver::RunUntilIdle();
  const pages::RunNumber settingUp = EndedRun();
  ASSERT_TRUE(driver::Click(PanelControl("back1")));
  pages::CBackDialog* box = OpenBox<pages::CBackDialog>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(Roots(false));
  driver::Click(PanelControl("back1"));
  EXPECT_EQ(OpenBoxes<pages::CBackDialog>().size(), 1u) << "the panel took no click";
  Shoot(*box, "stop_confirmation_box");
  ASSERT_TRUE(driver::Click(*box->Find<ui::Control>("取消")));
  EXPECT_TRUE(Roots(true));
  EXPECT_EQ(OpenBox<pages::CBackDialog>(), nullptr);
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kAcceleratingPage) << "the set-up goes on";
  EXPECT_EQ(stops, 0);

  ASSERT_TRUE(driver::Click(PanelControl("back1")));
  box = OpenBox<pages::CBackDialog>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(driver::Click(*box->Find<ui::Control>("确定")));
  EXPECT_TRUE(Roots(true));
  const Texts seen = TextsUntil(PanelControl("stoping"), [this] {
    return panel_->CurrentPage() == CSecondDialog::kChosenGamePage && stops == 2;
  });
  EXPECT_EQ(seen, (Texts{"正在停止加速 3 ....", "正在停止加速 2 ....", "正在停止加速 1 ...."}));
  EXPECT_EQ(stops, 2) << "before the countdown and after it";
  EXPECT_TRUE(pages::TheClientState().runs.StopRequested(settingUp));
}

// 一键加速 pressed again (the game's page stays reachable through the tiles) while a run dials a
// node that never answers, or one that connects right after the click: the run going ends
// before the new one works, dials no more and never routes; the new run alone shows its
// outcome (here: no node for the game chosen now).
TEST_F(AccelPagesTest, ANewStartEndsTheRunGoingBeforeItWorks) {
  testing_support::ReferenceService service;
  catalogue::SetNodeAccount({"demo@kestro.example", "demo1234"});
  for (const bool connects : {false, true}) {
    SCOPED_TRACE(connects ? "connecting node" : "silent node");
    Reset();
    const pages::RunNumber going = StartRunOnFixedNode();
    ShowChosenGame("孤岛");
    ASSERT_TRUE(driver::Click(PanelControl("Beginspeed")));
    if (connects) {
      nodeAnswers = true;
      Connected();
    }
    EXPECT_TRUE(RunEnded(going + 1)) << "the runs go on";
    EXPECT_TRUE(pages::TheClientState().runs.StopRequested(going));
    EXPECT_EQ(dials, 1);
    EXPECT_EQ(routings, 0);
    EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kFailurePage);
    EXPECT_EQ(PanelControl("Status2").Text(), "加速失败，暂无可用的加速节点");
  }
}

class RepairBoxTest : public AccelPagesTest {
 protected:
  void SetUp() override {
    // Recording stand-ins for the repair programs, first on the search path.
    for (const char* program : {"netsh", "ipconfig"}) {
      const std::filesystem::path file = programs_.path() / program;
      std::ofstream(file) << "#!/bin/sh\necho \"" << program << " $*\" >> '" << Commands() << "'\n";
      std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    }
    AccelPagesTest::SetUp();
    drawer_->SelectPage(CDrawerDialog::kAdvancedPage);
    driver::RunUntilIdle();
  }

  std::string Commands() const { return programs_.File("commands.txt"); }
  std::set<std::string> CommandLines() const {
    std::set<std::string> lines;
    std::ifstream in(Commands());
    for (std::string line; std::getline(in, line);) lines.insert(line);
    return lines;
  }

  testing_support::TempDir programs_;
  testing_support::ScopedEnvironment path_{"PATH", programs_.path().string() + ":/usr/bin:/bin"};
  testing_support::ScopedEnvironment power_{"KESTRO_POWER_LOG", programs_.File("power.log")};
};

TEST_F(RepairBoxTest, EachRepairRunsItsCommandsAndItsBoxHoldsBothWindowsUntilClosed) {
  const struct {
    const char* tool;
    const char* says;
    std::set<std::string> commands;
    const char* closeWith;
  } cases[] = {
      {"重置网络", "重置网络成功！", {"netsh INT IP RESET", "netsh WINHTTP RESET PROXY", "ipconfig /FLUSHDNS"}, "close1"},
      {"修复LSP", "LSP修复成功！", {"netsh winsock reset"}, "close"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    std::filesystem::remove(Commands());
    ASSERT_TRUE(driver::Click(DrawerControl(c.tool)));
    pages::CRepairDialog* box = OpenBox<pages::CRepairDialog>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Title(), "6");
    EXPECT_EQ(box->WindowRect().width(), 380);
    EXPECT_EQ(box->Find<ui::Control>("成功提示")->Text(), c.says);
    EXPECT_TRUE(Roots(false));
    EXPECT_EQ(panel_->hoverPolling, 0);
    EXPECT_TRUE(RunUntil([&] { return CommandLines() == c.commands; })) << testing::PrintToString(CommandLines());
    Shoot(*box, std::string("repair_box_") + c.closeWith);

    ASSERT_TRUE(driver::Click(*box->Find<ui::Control>(c.closeWith)));
    EXPECT_EQ(OpenBox<pages::CRepairDialog>(), nullptr);
    EXPECT_TRUE(Roots(true));
    EXPECT_EQ(panel_->hoverPolling, 1);
  }
  EXPECT_FALSE(std::filesystem::exists(programs_.File("power.log")));
  EXPECT_EQ(stops, 0);
}

TEST_F(RepairBoxTest, RestartAsksTheHostThenStopsTheEngineAndEndsTheClient) {
  ASSERT_TRUE(driver::Click(DrawerControl("修复LSP")));
  pages::CRepairDialog* box = OpenBox<pages::CRepairDialog>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(driver::Click(*box->Find<ui::Control>("重启")));
  EXPECT_EQ(testing_support::ReadFileBytes(programs_.path() / "power.log"), "restart\n");
  EXPECT_EQ(OpenBox<pages::CRepairDialog>(), nullptr);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(RunUntil([this] { return !home_->posted.empty(); }));
  EXPECT_EQ(home_->posted, std::vector<std::uint32_t>{ui::msg::kUser + 131}) << "the quit request";
}

// 重启 while a run dials a node that never answers (false), or one that connects right after the
// click (true): the run ends at once, dials no more, never routes and shows nothing, before
// the client has even taken the quit. One case a test: the windows stay held after a restart.
class RestartTest : public RepairBoxTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestartTest, RestartEndsTheRunGoing) {
  const pages::RunNumber run = StartRunOnFixedNode();
  ASSERT_TRUE(driver::Click(DrawerControl("修复LSP")));
  pages::CRepairDialog* box = OpenBox<pages::CRepairDialog>();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(driver::Click(*box->Find<ui::Control>("重启")));
  if (GetParam()) {
    nodeAnswers = true;
    Connected();
  }
  EXPECT_TRUE(RunEnded(run)) << "the run goes on";
  EXPECT_EQ(dials, 1);
  EXPECT_EQ(routings, 0);
  EXPECT_EQ(panel_->CurrentPage(), CSecondDialog::kAcceleratingPage) << "the run showed an outcome";
}
INSTANTIATE_TEST_SUITE_P(SilentAndConnectingNode, RestartTest, ::testing::Bool());

class LogPageTest : public AccelPagesTest {
 protected:
  void TearDown() override {
    std::filesystem::remove(LogFile());
    AccelPagesTest::TearDown();
  }
  static std::filesystem::path LogFile() {
    return std::filesystem::path(platform::fs::InstallDirectory()) / "log" / "Acceleration.log";
  }
  static void WriteLog(const std::string& text) {
    std::filesystem::create_directories(LogFile().parent_path());
    std::ofstream(LogFile(), std::ios::binary) << text;
  }
  static std::string Clipboard() { return ui::CurrentBackend().ClipboardText().value_or(""); }
  void ShowLog() {
    ShowAdvancedPage();
    ASSERT_TRUE(driver::Click(DrawerControl("加速日志")));
  }
};

TEST_F(LogPageTest, ThePageShowsTheLogAndTheCopyHoldsWhatItShowed) {
  WriteLog("[2026-12-15 10:00:00:00]开始加速\r\n[2026-12-15 10:00:01:00]连接成功\n");
  ShowLog();
  EXPECT_EQ(drawer_->CurrentPage(), CDrawerDialog::kLogPage);
  EXPECT_EQ(DrawerControl("日志内容").Text(),
            "[2026-12-15 10:00:00:00]开始加速{n}{y 18}[2026-12-15 10:00:01:00]连接成功{n}{y 18}");
  EXPECT_FALSE(DrawerControl("复制提示").IsVisible());

  // The copy is of what the page showed, not of what the file holds now.
  WriteLog("[2026-12-15 10:00:00:00]开始加速\r\n[2026-12-15 10:00:01:00]连接成功\n后来的行\n");
  ASSERT_TRUE(driver::Click(DrawerControl("复制日志")));
  EXPECT_TRUE(DrawerControl("复制提示").IsVisible());
  EXPECT_EQ(DrawerControl("复制提示").Text(), "日志内容已复制到剪贴板");
  EXPECT_EQ(Clipboard(), "[2026-12-15 10:00:00:00]开始加速\r\n[2026-12-15 10:00:01:00]连接成功\r\n");
  Shoot(*drawer_, "log_page");

  // Reopened, the page shows the longer log.
  ShowLog();
  ASSERT_TRUE(driver::Click(DrawerControl("复制日志")));
  EXPECT_EQ(Clipboard(), "[2026-12-15 10:00:00:00]开始加速\r\n[2026-12-15 10:00:01:00]连接成功\r\n后来的行\r\n");

  // Gone while shown: nothing to copy, and the clipboard keeps what it held.
  std::filesystem::remove(LogFile());
  ASSERT_TRUE(driver::Click(DrawerControl("复制日志")));
  EXPECT_EQ(DrawerControl("复制提示").Text(), "无日志信息");
  EXPECT_EQ(Clipboard(), "[2026-12-15 10:00:00:00]开始加速\r\n[2026-12-15 10:00:01:00]连接成功\r\n后来的行\r\n");

  ShowLog();
  EXPECT_EQ(DrawerControl("日志内容").Text(), "");
}

TEST_F(LogPageTest, ALongLogShowsItsNewestLinesAndSaysEarlierOnesWereLeftOut) {
  std::string log;
  for (int i = 0; i < 2000; ++i) log += "[2026-12-15 10:00:00:00]第" + std::to_string(i) + "行\n";
  WriteLog(log);
  ShowLog();
  ASSERT_TRUE(driver::Click(DrawerControl("复制日志")));
  const std::string shown = DrawerControl("日志内容").Text();
  EXPECT_LT(shown.size(), pages::log_text::kBufferBytes);
  EXPECT_TRUE(shown.starts_with(std::string(pages::log_text::kCutNotice) + "{n}{y 18}"));
  EXPECT_TRUE(shown.ends_with("第1999行{n}{y 18}"));
  const std::string copied = Clipboard();
  EXPECT_TRUE(copied.starts_with(std::string(pages::log_text::kCutNotice) + "\r\n"));
  EXPECT_TRUE(copied.ends_with("第1999行\r\n"));
  Shoot(*drawer_, "log_page_cut");
}

// The cut rule on its own: every line whole, the newest kept, page and copy alike.
TEST(LogText, ALogThatDoesNotFitKeepsItsNewestWholeLines) {
  using pages::log_text::BuildLogView;
  using pages::log_text::kBufferBytes;
  const std::string notice(pages::log_text::kCutNotice);
  const std::string line100(91, 'x');  // 100 bytes on the page with its break
  std::string fits;
  for (std::size_t i = 0; i < (kBufferBytes - 1) / 100; ++i) fits += line100 + "\n";
  const std::string huge = std::string(30000, 'y') + "尾";
  const struct {
    const char* name;
    std::string text;
    bool cut;
    std::string display;  // empty: checked by its size and ends only
  } cases[] = {
      {"empty", "", false, ""},
      {"no line end at the end", "a\r\nb", false, "a{n}{y 18}b{n}{y 18}"},
      {"exactly full", fits, false, {}},
      {"one line over", fits + std::string(80, 'z') + "\n", true, {}},
      {"a single overlong line", huge, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pages::log_text::LogView view = BuildLogView(c.text);
    EXPECT_EQ(view.cut, c.cut);
    EXPECT_LT(view.display.size(), kBufferBytes);
    EXPECT_LT(view.copy.size(), kBufferBytes);
    if (!c.display.empty() || c.text.empty()) {
      EXPECT_EQ(view.display, c.display);
    }
    // The copy holds the same lines as the page.
    std::string copyAsPage = view.copy;
    for (std::size_t at; (at = copyAsPage.find("\r\n")) != std::string::npos;) copyAsPage.replace(at, 2, "{n}{y 18}");
    EXPECT_EQ(copyAsPage, view.display);
    if (c.cut) {
      EXPECT_TRUE(view.display.starts_with(notice + "{n}{y 18}"));
      EXPECT_GT(view.display.size(), kBufferBytes - 200) << "the room is used";
    }
  }
  EXPECT_TRUE(BuildLogView(fits + std::string(80, 'z') + "\n").display.ends_with("zz{n}{y 18}"));
  EXPECT_TRUE(BuildLogView(huge).display.ends_with("y尾{n}{y 18}")) << "the end of the line, on a character";
}

}  // namespace
