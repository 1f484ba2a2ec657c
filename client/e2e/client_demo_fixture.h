// The client's end-to-end fixture: Kestro runs in the demo world (its own network namespaces,
// the reference service, the VPN node) on an Xvfb of the test's own with a stand-in
// notification area, and is used as a person would: pointer and keyboard through xdotool.
// Skipped with the reason where root, namespaces, strongSwan or Xvfb are missing.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "skin_reference.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "tests/xvfb_fixture.h"
#include "skin_spots.h"
#include "top_windows.h"

namespace client_e2e {

using namespace gtk_testing;

inline constexpr int kScreenWidth = 1024;
inline constexpr int kScreenHeight = 768;
inline const std::string kLoginTitle = Utf8(u8"Kestro联机加速器 3.0.1   ");
inline constexpr const char* kAccount = "demo@kestro.example";
inline constexpr const char* kPassword = "demo1234";
// The skins' sizes.
inline constexpr int kPanelWidth = 360, kPanelHeight = 560;
inline constexpr int kDrawerWidth = 382, kDrawerHeight = 480;
inline constexpr int kMenuWidth = 108, kMenuHeight = 104;
// The drawer docks at the panel's left + 358, top + 40.
inline constexpr int kDockX = 358, kDockY = 40;
// Where the stand-in notification area docks the icon (its strip starts at 600,10).
inline constexpr int kTrayX = 607, kTrayY = 17;

// Spots of the skins, relative to their window: the login form's fields and button; the
// panel's caption and its "advancedset" button (the second of the two in its 20 px inset bar
// at the page's bottom).
struct Point {
  int x, y;
};
inline constexpr Point kAccountField{200, 72};
inline constexpr Point kPasswordField{210, 106};
inline constexpr Point kLoginButton{210, 184};
inline constexpr Point kPanelCaption{80, 20};
inline constexpr Point kAdvancedSet{265, 532};
// The panel's 添加游戏 on the page shown while no game is chosen, the first name of the
// catalogue's first row on the drawer's add-game page, and my games' first tile.
inline constexpr Point kAddGame{180, 322};
inline constexpr Point kFirstCatalogueGame{60, 93};
inline constexpr Point kFirstTile{50, 150};
// The menu's items are 32 px high below a 4 px inset.
inline constexpr Point kSwitchUserItem{54, 52};
inline constexpr Point kExitItem{54, 84};
// Pages of the panel's tab layout "switch" and of the drawer's.
inline constexpr int kReadyPage = 0, kMyGamesPage = 1;
inline constexpr int kCataloguePage = 0, kSettingsPage = 2, kAdvancedPage = 3, kLogPage = 4;
// The first name of the catalogue list's first row on the drawer's add-game page (window
// pixels; the drawer docked at a centred panel reaches past the screen's right edge).
inline constexpr Rect kFirstCatalogueName{22, 80, 132, 106};
// The catalogue's first game in the world's fixtures.
inline const std::string kGame = Utf8(u8"星环远征");
// Where the pointer rests between clicks, beside every window, so no button shows hot.
inline constexpr int kRestX = 1010, kRestY = 750;
using Clock = std::chrono::steady_clock;
using Texts = std::map<std::string, std::string>;

// A part of `patch` (window pixels), for a check of one region of a control.
inline SkinPatch CropPatch(const SkinPatch& patch, const Rect& part) {
  const int left = std::max(part.left, patch.left), top = std::max(part.top, patch.top);
  const int right = std::min(part.right, patch.left + patch.width);
  const int bottom = std::min(part.bottom, patch.top + patch.height);
  SkinPatch cropped{left, top, std::max(0, right - left), std::max(0, bottom - top), {}};
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      cropped.pixels.push_back(patch.pixels[static_cast<std::size_t>(y - patch.top) * patch.width + (x - patch.left)]);
    }
  }
  return cropped;
}

class ClientDemoTest : public XvfbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(XvfbTest::SetUp());
    if (IsSkipped()) return;
    // Each journey starts as the client's first start on a machine: an installation of its
    // own, so no settings, log or downloads of an earlier run, another test or the demo.
    ASSERT_NO_FATAL_FAILURE(CopyInstallation());
    const std::string area = folder_.File("area.txt");
    testing_support::ChildProcess::Options onDisplay;
    onDisplay.environment = OnDisplay();
    tray_ = testing_support::ChildProcess({KESTRO_TRAY_HOST, area}, onDisplay);
    ASSERT_TRUE(tray_.started()) << tray_.error();
    ASSERT_TRUE(PollUntil([&] { return FileHasLine(area, "ready"); })) << "the notification area did not start";
    ASSERT_NO_FATAL_FAILURE(StartWorld());
    if (IsSkipped()) return;
    windows_.emplace(display_);
    ASSERT_TRUE(windows_->connected());
  }

  // The client goes first, then the world takes its namespaces down; the display goes with
  // the fixture's X server.
  void TearDown() override {
    if (HasFailure() && server_ > 0) KeepFailureScreen();
    windows_.reset();
    if (client_.started()) client_.Terminate();
    if (world_process_.started()) world_process_.Terminate();
    if (tray_.started()) tray_.Terminate();
    XvfbTest::TearDown();
  }

  // What the screen showed when the test failed, kept in the test's working folder (the
  // test's own folder goes with it).
  void KeepFailureScreen() const {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path shot =
        std::filesystem::current_path() / (std::string(test->test_suite_name()) + "." + test->name() + ".failure.xwd");
    if (RunToEnd({xwd_, "-root", "-silent", "-display", display_, "-out", shot.string()}, {}) == 0) {
      std::fprintf(stderr, "the screen at the failure: %s\n", shot.c_str());
    }
  }

  // Copies the build's installation folder, without the state a run leaves in it, into the
  // test's folder.
  void CopyInstallation() const {
    const std::filesystem::path built = std::filesystem::path(KESTRO_CLIENT).parent_path();
    std::error_code error;
    std::filesystem::create_directory(install_, error);
    ASSERT_FALSE(error) << install_ << ": " << error.message();
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(built, error)) {
      const std::string name = entry.path().filename().string();
      if (name == "user.ini" || name == "log") continue;
      std::filesystem::copy(entry.path(), install_ / name, std::filesystem::copy_options::recursive, error);
      ASSERT_FALSE(error) << "copying " << entry.path() << ": " << error.message();
    }
    ASSERT_FALSE(error) << built << ": " << error.message();
  }

  // Starts the demo world with its files in the test's folder and waits until it is up; skips
  // the test, with the world's reason, where this host cannot make it.
  void StartWorld() {
    const std::string state = folder_.File("world");
    ASSERT_TRUE(std::filesystem::create_directory(state));
    testing_support::ChildProcess::Options output;
    output.stdoutPath = state + ".out";
    output.stderrPath = state + ".err";
    std::vector<std::string> argv = {KESTRO_DEMO_WORLD, "--state", state};
    argv.insert(argv.end(), worldOptions_.begin(), worldOptions_.end());
    world_process_ = testing_support::ChildProcess(argv, output);
    ASSERT_TRUE(world_process_.started()) << world_process_.error();
    std::optional<testing_support::ChildEnd> ended;
    const bool up = PollUntil([&] {
      ended = world_process_.Poll();
      return ended || LinesStartingWith(FileLines(state + ".out"), "ready ") > 0;
    });
    const std::string why = testing_support::ReadFileBytes(state + ".err");
    if (ended && ended->ExitedWith(77)) GTEST_SKIP() << why;
    ASSERT_FALSE(ended) << "the demo world " << ended->Describe() << ": " << why;
    ASSERT_TRUE(up) << "the demo world did not come up: " << why;
    world_ = state;
  }

  // Starts Kestro inside the world's client namespace on the display.
  testing_support::ChildProcess StartClient() {
    testing_support::ChildProcess::Options options;
    options.environment = OnDisplay();
    options.environment.emplace_back("KESTRO_UI", "gtk");
    // The desktop needs no session bus: GSettings keeps its values in memory and the
    // accessibility bridge stays off (a fresh machine has no bus to start).
    options.environment.emplace_back("GSETTINGS_BACKEND", "memory");
    options.environment.emplace_back("NO_AT_BRIDGE", "1");
    // The copy's own libraries and modules (the test runner points the loader at the build's),
    // and window records of this test's alone: another run of the same suite at the same
    // time must not take this client for a first instance.
    options.environment.emplace_back("LD_LIBRARY_PATH", install_.string());
    options.environment.emplace_back("KESTRO_RUNTIME_DIR", folder_.File("runtime"));
    options.environment.insert(options.environment.end(), clientEnvironment_.begin(), clientEnvironment_.end());
    return testing_support::ChildProcess({KESTRO_DEMO_WORLD, "--state", world_, "--run", (install_ / "Kestro").string()},
                                         options);
  }

  // The client's threads as a debugger sees them, for the failure message of a client that
  // hangs; only the reason where no debugger can be attached.
  std::string ClientThreads() const {
    const std::string out = folder_.File("threads.txt");
    testing_support::ChildProcess::Options options;
    options.stdoutPath = out;
    const testing_support::ChildEnd end = testing_support::RunToEnd(
        {"gdb", "-p", std::to_string(client_.pid()), "-batch", "-ex", "thread apply all bt"}, options, 120000);
    return end.ExitedWith(0) ? testing_support::ReadFileBytes(out) : "no debugger: gdb " + end.Describe();
  }

  // Starts the client and signs in with the demo account as a person would, once the form is
  // usable; the panel then comes (client_ is the client).
  void SignIn() {
    client_ = StartClient();
    ASSERT_TRUE(client_.started()) << client_.error();

    // The login window, by its exact title.
    std::optional<TopWindow> login;
    std::string ended;
    ASSERT_TRUE(PollUntil([&] { return (login = Login()).has_value() || !(ended = ClientEnded()).empty(); }) && login)
        << "no window titled exactly \"" << kLoginTitle << "\" appeared; "
        << (ended.empty() ? "the client (pid " + std::to_string(client_.pid()) + ") still runs" : ended)
        << "; the display's windows:" << DescribeWindows() << "\n"
        << (ended.empty() ? "its threads:\n" + ClientThreads() : "");

    // The form is usable once the update check has ended: 登录 is drawn enabled (the page
    // starts below the window's 40 px header).
    const client_e2e::SkinFile loginSkin(kSkinFolder, "LoginWnd.xml");
    const auto loginButton = loginSkin.Position("login");
    const auto enabled = loginSkin.Colour("login", 8, 8);
    ASSERT_TRUE(loginButton && enabled) << "LoginWnd.xml lacks the login button or its image";
    // The window is looked up afresh each round: where it first showed need not be where it
    // stands once drawn.
    const TopWindow first = *login;
    std::optional<std::uint32_t> seen;
    ended.clear();
    ASSERT_TRUE(PollUntil(
        [&] {
          login = Login();
          if (!login && !(ended = ClientEnded()).empty()) return true;
          return login && (seen = ColourAt(*login, {loginButton->left + 8, 40 + loginButton->top + 8})) == *enabled;
        },
        kScreenPollRounds) && ended.empty())
        << (ended.empty() ? "" : ended + " with its login window shown; ")
        << "登录 was never enabled: the update check did not end (the button shows "
        << (seen ? std::to_string(*seen) : std::string("nothing")) << ", enabled is " << *enabled
        << "; the login window first showed at " << first.x << "," << first.y << "); the display's windows:"
        << DescribeWindows() << "\nthe client's threads:\n"
        << ClientThreads();

    // Sign in as a person would: click the field, type, click 登录.
    ASSERT_NO_FATAL_FAILURE(ClickOn(&ClientDemoTest::Login, "the login window", kAccountField));
    ASSERT_NO_FATAL_FAILURE(Xdotool({"type", "--delay", "30", kAccount}));
    ASSERT_NO_FATAL_FAILURE(ClickOn(&ClientDemoTest::Login, "the login window", kPasswordField));
    ASSERT_NO_FATAL_FAILURE(Xdotool({"type", "--delay", "30", password_}));
    ASSERT_NO_FATAL_FAILURE(ClickOn(&ClientDemoTest::Login, "the login window", kLoginButton));
  }

  // 添加游戏 on the panel's ready page brings the drawer out on the catalogue; once its list
  // shows, its first game goes onto my games, and that tile is chosen: the ready page names it.
  void ChooseFirstCatalogueGame() {
    ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kAddGame));
    // The page's first category, chosen, where neither the screen's edge nor the announcement
    // hides it.
    const SkinPatch category = DrawerPatch(kCataloguePage, Utf8(u8"热门游戏"));
    const SkinPatch emptyRow = CropPatch(DrawerPatch(kCataloguePage, "addgame"), kFirstCatalogueName);
    bool onCatalogue = false, filled = false;
    ASSERT_TRUE(PollUntil([&] {
      const std::optional<XwdImage> image = DockedDrawerImage();
      onCatalogue = PatchShown(image, category);
      filled = image && !ScreenShows(*image, TopWindow{}, emptyRow);
      return onCatalogue && filled;
    })) << "添加游戏 should bring the drawer out docked on the game catalogue with its list filled (docked: "
        << DockedDrawer().has_value() << ", on the catalogue: " << onCatalogue << ", list filled: " << filled << ")";
    ASSERT_NO_FATAL_FAILURE(ClickOnDrawer(kFirstCatalogueGame));
    ASSERT_NO_FATAL_FAILURE(ClickOnPanel(kFirstTile));
    ASSERT_NO_FATAL_FAILURE(RestPointer());
    ASSERT_TRUE(PanelComesToShow(kReadyPage, "speedgame", {{"speedgame", kGame}}))
        << "the ready page should show the chosen game " << kGame;
  }

  void RestPointer() { ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(kRestX), std::to_string(kRestY)})); }

  // The client's install folder (the test's own copy): its settings file and the engine's log
  // are there.
  std::filesystem::path InstallFolder() const { return install_; }

  std::vector<TopWindow> Shown() const { return windows_->ViewableOf(client_.pid()); }

  // The client's viewable window of about `width` x `height` (a shadow may widen it), or
  // one titled `title` when that is given.
  std::optional<TopWindow> ShownWindow(int width, int height, const std::string& title = {}) const {
    for (const TopWindow& window : Shown()) {
      const bool sized = window.width >= width && window.width <= width + 24 && window.height >= height &&
                         window.height <= height + 24;
      if (title.empty() ? sized : window.name == title) return window;
    }
    return std::nullopt;
  }
  std::optional<TopWindow> Login() const { return ShownWindow(0, 0, kLoginTitle); }
  std::optional<TopWindow> Panel() const { return ShownWindow(kPanelWidth, kPanelHeight); }
  std::optional<TopWindow> Drawer() const { return ShownWindow(kDrawerWidth, kDrawerHeight); }

  // The drawer, once it stands docked to the panel (its slide has ended there).
  std::optional<TopWindow> DockedDrawer() const {
    const std::optional<TopWindow> panel = Panel();
    const std::optional<TopWindow> drawer = Drawer();
    if (!panel || !drawer || drawer->x != panel->x + kDockX || drawer->y != panel->y + kDockY) return std::nullopt;
    return drawer;
  }

  // What the screen showed of the panel and the drawer from a sign-in until the drawer stood
  // docked, sampled every few milliseconds: when each first showed (ms after the watch began),
  // and whether the drawer ever showed without the panel or stacked above it.
  struct PanelsAppearing {
    std::optional<double> panelMs, drawerMs;
    bool drawerAlone = false;
    bool drawerAbove = false;
    bool docked = false;
  };
  PanelsAppearing WatchPanelsAppear() const {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    PanelsAppearing seen;
    while (!seen.docked && elapsedMs() < 60000) {
      const std::vector<TopWindow> shown = Shown();
      const auto sized = [&](int width, int height) {
        return std::find_if(shown.begin(), shown.end(), [&](const TopWindow& w) {
          return w.width >= width && w.width <= width + 24 && w.height >= height && w.height <= height + 24;
        });
      };
      const auto panel = sized(kPanelWidth, kPanelHeight);
      const auto drawer = sized(kDrawerWidth, kDrawerHeight);
      if (panel != shown.end() && !seen.panelMs) seen.panelMs = elapsedMs();
      if (drawer != shown.end()) {
        if (!seen.drawerMs) seen.drawerMs = elapsedMs();
        if (panel == shown.end()) seen.drawerAlone = true;
        // Viewable windows come bottom to top.
        if (panel != shown.end() && drawer > panel) seen.drawerAbove = true;
        seen.docked = panel != shown.end() && drawer->x == panel->x + kDockX && drawer->y == panel->y + kDockY;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return seen;
  }

  // The client's windows that were not among `earlier`, except its menus.
  std::vector<TopWindow> WindowsSince(const std::vector<TopWindow>& earlier) const {
    std::vector<TopWindow> made;
    for (const TopWindow& window : windows_->All()) {
      const bool old = std::any_of(earlier.begin(), earlier.end(), [&](const TopWindow& e) { return e.id == window.id; });
      const bool menu = window.width == kMenuWidth && window.height == kMenuHeight;
      if (window.pid == client_.pid() && !old && !menu) made.push_back(window);
    }
    return made;
  }

  void ClickAt(const TopWindow& window, Point spot, int button = 1) {
    ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(window.x + spot.x), std::to_string(window.y + spot.y),
                                     "click", std::to_string(button)}));
  }

  // Clicks `spot` of the window `find` answers, once it shows (as a person waits to see it).
  using WindowFinder = std::optional<TopWindow> (ClientDemoTest::*)() const;
  void ClickOn(WindowFinder find, const char* what, Point spot) {
    std::optional<TopWindow> window;
    ASSERT_TRUE(PollUntil([&] { return (window = (this->*find)()).has_value(); }))
        << what << " did not show; the display's windows:" << DescribeWindows();
    ASSERT_NO_FATAL_FAILURE(ClickAt(*window, spot));
  }
  void ClickOnPanel(Point spot) { ASSERT_NO_FATAL_FAILURE(ClickOn(&ClientDemoTest::Panel, "the main panel", spot)); }
  void ClickOnDrawer(Point spot) {
    ASSERT_NO_FATAL_FAILURE(ClickOn(&ClientDemoTest::DockedDrawer, "the drawer docked at the panel", spot));
  }

  // The menu of the notification-area icon's right click, once it is open; the menu opened
  // before must have gone, since it opens at the icon and covers it.
  std::optional<TopWindow> OpenTrayMenu() {
    if (!PollUntil([&] { return !ShownWindow(kMenuWidth, kMenuHeight); })) return std::nullopt;
    Xdotool({"mousemove", std::to_string(kTrayX), std::to_string(kTrayY), "click", "3"});
    std::optional<TopWindow> menu;
    PollUntil([&] { return (menu = ShownWindow(kMenuWidth, kMenuHeight)).has_value(); });
    return menu;
  }

  // Control `name` as page `page` of the skin's tab layout "switch" paints it with `texts`.
  static SkinPatch Patch(SkinReference& skin, const char* file, int page, const std::string& name, const Texts& texts) {
    const std::optional<SkinPatch> patch = skin.Render("switch", page, name, texts);
    EXPECT_TRUE(patch.has_value()) << file << " lacks " << name << " or page " << page;
    return patch.value_or(SkinPatch{});
  }
  SkinPatch PanelPatch(int page, const std::string& name, const Texts& texts = {}) {
    return Patch(panelSkin_, "MainWnd.xml", page, name, texts);
  }
  SkinPatch DrawerPatch(int page, const std::string& name, const Texts& texts = {}) {
    return Patch(drawerSkin_, "SlideWnd.xml", page, name, texts);
  }

  // What the panel, and the drawer docked at it, show now.
  std::optional<XwdImage> PanelImage() const {
    const std::optional<TopWindow> panel = Panel();
    return panel ? windows_->Capture(*panel) : std::nullopt;
  }
  std::optional<XwdImage> DockedDrawerImage() const {
    const std::optional<TopWindow> drawer = DockedDrawer();
    return drawer ? windows_->Capture(*drawer) : std::nullopt;
  }

  // True when `image` (of a window) shows `patch`.
  static bool PatchShown(const std::optional<XwdImage>& image, const SkinPatch& patch) {
    return image && !patch.pixels.empty() && ScreenShows(*image, TopWindow{}, patch);
  }
  static bool PanelShows(const std::optional<XwdImage>& image, const SkinPatch& patch) { return PatchShown(image, patch); }

  // True once the panel shows control `name` as page `page` paints it with `texts`.
  bool PanelComesToShow(int page, const std::string& name, const Texts& texts = {}, int rounds = kPollRounds) {
    const SkinPatch patch = PanelPatch(page, name, texts);
    return PollUntil([&] { return PanelShows(PanelImage(), patch); }, rounds);
  }
  // True once the drawer stands docked showing control `name` of its page `page`, as far as
  // it lies on the screen (the drawer of a centred panel reaches past its right edge).
  bool DrawerComesToShow(int page, const std::string& name, const Texts& texts = {}) {
    const SkinPatch patch = DrawerPatch(page, name, texts);
    return PollUntil([&] {
      const std::optional<TopWindow> drawer = DockedDrawer();
      if (!drawer) return false;
      const SkinPatch shown = CropPatch(patch, {-drawer->x, -drawer->y, kScreenWidth - drawer->x, kScreenHeight - drawer->y});
      return !shown.pixels.empty() && PatchShown(windows_->Capture(*drawer), shown);
    });
  }

  // The labels the panel shows from now until it shows the last of `labels`, each as it
  // changes: the screen is read continuously, not at intervals, so even a short-lived label
  // is seen. Each entry is a label's index and when it first showed (ms after `start`);
  // a picture that shows none of them (a page half painted) changes nothing.
  struct SeenLabel {
    std::size_t index;
    double ms;
  };
  std::vector<SeenLabel> WatchPanelLabels(const std::vector<SkinPatch>& labels, Clock::time_point start) const {
    std::vector<SeenLabel> seen;
    const auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    const double limitMs = elapsedMs() + kPollRounds * static_cast<double>(kPollStep.count());
    while ((seen.empty() || seen.back().index + 1 != labels.size()) && elapsedMs() < limitMs) {
      const std::optional<XwdImage> image = PanelImage();
      const double now = elapsedMs();
      for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!PanelShows(image, labels[i])) continue;
        if (seen.empty() || seen.back().index != i) seen.push_back({i, now});
        break;
      }
    }
    return seen;
  }

  // The colour the screen shows at `spot` of `window`.
  std::optional<std::uint32_t> ColourAt(const TopWindow& window, Point spot) const {
    const std::optional<XwdImage> image = Screenshot();
    if (!image) return std::nullopt;
    return image->At(window.x + spot.x, window.y + spot.y);
  }

  // True once the drawer stands docked showing `colour` at `spot`.
  bool DrawerShows(Point spot, std::uint32_t colour) const {
    const std::optional<TopWindow> drawer = DockedDrawer();
    return drawer && ColourAt(*drawer, spot) == colour;
  }

  // How the client ended, once it has ended by itself; empty while it runs.
  std::string ClientEnded() {
    const std::optional<testing_support::ChildEnd> end = client_.Poll();
    return end ? "the client " + end->Describe() : std::string();
  }

  // The display's top-level windows (owner, name, place, whether shown), for failure messages.
  std::string DescribeWindows() const {
    std::string text;
    for (const TopWindow& w : windows_->All()) {
      text += "\n  pid " + std::to_string(w.pid) + " \"" + w.name + "\" " + std::to_string(w.width) + "x" +
              std::to_string(w.height) + "+" + std::to_string(w.x) + "+" + std::to_string(w.y) +
              (w.viewable ? " shown" : " hidden");
    }
    return text;
  }

  // True once `program` has ended by itself with status 0.
  static bool EndsWithStatusZero(testing_support::ChildProcess& program) {
    const std::optional<testing_support::ChildEnd> end = program.WaitFor(kPollRounds * static_cast<int>(kPollStep.count()));
    return end && end->ExitedWith(0);
  }

  // A spot of a drawer page and the colour the skin paints there: inside the membership page's
  // "Openmember" button, and on the top edge of the advanced settings page's first button
  // (where the membership page shows its plain background).
  struct PageSpot {
    Point spot;
    std::uint32_t colour;
  };
  std::optional<PageSpot> MembershipSpot() const {
    const client_e2e::SkinFile skin(kSkinFolder, "SlideWnd.xml");
    const auto button = skin.Position("Openmember");
    const auto colour = skin.Colour("Openmember", 8, 8);
    if (!button || !colour) return std::nullopt;
    return PageSpot{{button->left + 8, button->top + 8}, *colour};
  }
  // Inside the log page's text, its background.
  std::optional<PageSpot> LogSpot() const {
    const client_e2e::SkinFile skin(kSkinFolder, "SlideWnd.xml");
    const auto text = skin.Position("日志内容");
    const auto colour = skin.Colour("日志内容", 4, 4);
    if (!text || !colour) return std::nullopt;
    return PageSpot{{text->left + 4, text->top + 4}, *colour};
  }
  std::optional<PageSpot> AdvancedSpot() const {
    const client_e2e::SkinFile skin(kSkinFolder, "SlideWnd.xml");
    const auto list = skin.ContainerPosition("加速日志", "VerticalLayout");
    const auto colour = skin.Colour("加速日志", 170, 0);
    if (!list || !colour) return std::nullopt;
    return PageSpot{{list->left + 170, list->top}, *colour};
  }

  // The test's own installation, inside its folder.
  const std::filesystem::path install_ = folder_.path() / "Kestro";
  const std::string kSkinFolder = (install_ / "Skin").string();
  SkinReference panelSkin_{kSkinFolder, "MainWnd.xml"};
  SkinReference drawerSkin_{kSkinFolder, "SlideWnd.xml"};
  // What a test's constructor may change: more options of the demo world, more environment of
  // the client.
  std::vector<std::string> worldOptions_;
  testing_support::ChildProcess::Environment clientEnvironment_;
  std::string password_ = kPassword;
  std::string world_;
  testing_support::ChildProcess tray_;
  testing_support::ChildProcess world_process_;
  testing_support::ChildProcess client_;
  std::optional<client_e2e::TopWindows> windows_;
};

}  // namespace client_e2e
