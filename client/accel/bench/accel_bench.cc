// Acceleration in the demo world against its real strongSwan node:
//   - from the 一键加速 click to the success page, beside the floor that two real IKEv2
//     connects to the same node and the run's fixed waits set (500 ms for each of the two
//     confirmations of an attempt's end, 50 ms before success); goal: at most 1.2 x the floor;
//   - each of those connects' hang-up, to the dialer's "disconnected" once the tunnel is gone
//     (a redial waits for it);
//   - from 停止加速's last countdown step ("正在停止加速 1 ....") to no route of ours left in
//     the table; goal: at most 100 ms.
// The run is driven in-process as the button's handler drives it (StartAccelerationRun with
// the signed-in account, the catalogue and the node lists), on a panel that notes when each
// page and text shows; the stop as 停止加速's handler does (StopFromSuccessPage). Medians of a
// few runs. Prints figures beside their goals; asserts nothing.
//
// It makes the demo world (as root: namespaces, the node, the tunnel), then runs itself
// inside the client's namespace with the client's environment and an installation folder of
// its own linked to the build's. Skipped with its reason where the world cannot be made.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "accel/acceleration_run.h"
#include "accel/live_meter.h"
#include "accel/stop_workers.h"
#include "catalogue/carrier.h"
#include "catalogue/catalogue.h"
#include "catalogue/process_catalogue.h"
#include "core/user_settings.h"
#include "engine/dialnet.h"
#include "platform/ansi.h"
#include "accel/client_state.h"
#include "platform/clock.h"
#include "platform/elevation.h"
#include "platform/fs.h"
#include "platform/iphelper.h"
#include "platform/ras.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;

constexpr int kRuns = 5;
// Connects to the node for the floor, each also timing its hang-up (which is sometimes slow).
constexpr int kConnects = 10;
constexpr const char* kAccount = "demo@kestro.example";
constexpr const char* kPassword = "demo1234";
constexpr const char* kGame = "星环远征";
constexpr const char* kEntry = "Kestro";  // the engine's IKEv2 entry
constexpr double kRunGoal = 1.2;          // x the floor
constexpr std::uint32_t kStopGoalMs = 100;
constexpr std::uint32_t kConfirmationMs = 500, kSuccessPauseMs = 50;
// GameAcceleration returns no sooner than 1000 ms after it is called: the engine's own wait
// before each dial of a game acceleration, which the floor leaves out.
constexpr std::uint32_t kEngineStartWaitMs = 1000;

std::uint32_t Now() { return platform::clock::UnscaledTickCount(); }

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

template <class T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? T{} : values[values.size() / 2];
}

// Polls `done` every millisecond for at most `limitMs`; the time it first held, or none.
template <class Done>
std::optional<std::uint32_t> WaitFor(Done done, std::uint32_t limitMs) {
  const std::uint32_t start = Now();
  while (Now() - start < limitMs) {
    if (done()) return Now();
    platform::clock::Sleep(1);
  }
  return std::nullopt;
}

// The main panel as the run and the stop worker see it, noting when each page and each text
// first shows.
class TimedPanel : public accel::RunPanel {
 public:
  void SetText(accel::PanelLabel label, std::string_view text) override {
    std::lock_guard lock(mutex_);
    texts_.emplace(std::string(accel::ControlName(label)) + "=" + std::string(text), Now());
    last_[label] = text;
  }
  void SetVisible(accel::PanelLabel, bool) override {}
  void SelectPage(accel::PanelPage page) override {
    std::lock_guard lock(mutex_);
    pages_.emplace(page, Now());
  }
  void SetImage(accel::GameImage, std::string_view) override {}

  void Clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
    pages_.clear();
  }
  std::optional<std::uint32_t> PageShown(accel::PanelPage page) const {
    std::lock_guard lock(mutex_);
    auto found = pages_.find(page);
    return found == pages_.end() ? std::nullopt : std::optional(found->second);
  }
  std::optional<std::uint32_t> TextShown(const std::string& labelAndText) const {
    std::lock_guard lock(mutex_);
    auto found = texts_.find(labelAndText);
    return found == texts_.end() ? std::nullopt : std::optional(found->second);
  }
  std::string Text(accel::PanelLabel label) const {
    std::lock_guard lock(mutex_);
    auto found = last_.find(label);
    return found == last_.end() ? std::string() : found->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::uint32_t> texts_;
  std::map<accel::PanelPage, std::uint32_t> pages_;
  std::map<accel::PanelLabel, std::string> last_;
};

std::size_t OwnRoutes() {
  std::vector<platform::iphelper::ForwardRow> rows;
  platform::iphelper::HostIpHelper().GetForwardTable(rows);
  return static_cast<std::size_t>(std::count_if(rows.begin(), rows.end(), [](const auto& row) {
    return row.protocol == platform::iphelper::kOwnRouteProtocol;
  }));
}

// Nothing of an earlier acceleration left: no connection, no route of ours.
bool Idle() {
  return WaitFor([] { return platform::ras::ActiveConnections().empty() && OwnRoutes() == 0; }, 20000).has_value();
}

// One real IKEv2 connect of the engine's entry to `server`: from the dial to the connected
// state, then its hang-up: from the hang-up to the dialer's "disconnected", which it reports
// once the tunnel is gone. None when the connect failed.
struct ConnectFigures {
  std::uint32_t connect = 0;
  std::optional<std::uint32_t> hangUp;
};
std::optional<ConnectFigures> ConnectOnce(const std::string& server) {
  // Shared with the notifier, which the facility may still call after the hang-up.
  struct Progress {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<std::uint32_t> connectedAt, disconnectedAt;
    bool ended = false;
  };
  auto progress = std::make_shared<Progress>();
  platform::ras::Connection connection = 0;
  const std::uint32_t start = Now();
  const long dialed = platform::ras::Dial(
      {kEntry, server, kAccount, kPassword, ""},
      [progress](std::uint32_t, std::uint32_t state, std::uint32_t error) {
        std::lock_guard lock(progress->mutex);
        if (error == 0 && state == platform::ras::kStateConnected) progress->connectedAt = Now();
        if (state == platform::ras::kStateDisconnected) progress->disconnectedAt = Now();
        progress->ended = progress->ended || error != 0 || state == platform::ras::kStateConnected ||
                          state == platform::ras::kStateDisconnected;
        progress->changed.notify_all();
      },
      connection);
  if (dialed != 0) return std::nullopt;
  std::optional<ConnectFigures> figures;
  {
    std::unique_lock lock(progress->mutex);
    progress->changed.wait_for(lock, std::chrono::seconds(20), [&] { return progress->ended; });
    if (progress->connectedAt) figures = ConnectFigures{*progress->connectedAt - start, std::nullopt};
  }
  const std::uint32_t hangUp = Now();
  platform::ras::HangUp(connection);
  if (figures) {
    std::unique_lock lock(progress->mutex);
    progress->changed.wait_for(lock, std::chrono::seconds(20), [&] { return progress->disconnectedAt.has_value(); });
    if (progress->disconnectedAt) figures->hangUp = *progress->disconnectedAt - hangUp;
  }
  Idle();
  return figures;
}

struct RunFigures {
  std::uint32_t clickToSuccess = 0;
  std::uint32_t clickToFirstDial = 0;  // the node chosen and the engine's first start call made
  std::uint32_t clickToNoRoute = 0;
  std::int64_t lastStepToNoRoute = 0;  // negative: the routes were gone before it
  std::uint32_t routes = 0;            // of ours, on the success page
};

// One acceleration from the click to the success page, then its stop to the ready page.
// With `live`, it also waits for the success page's live figure and answers it there.
std::optional<RunFigures> AccelerateAndStop(TimedPanel& panel, pages::ClientState& state, accel::RunContext context,
                                            std::string* live = nullptr) {
  panel.Clear();
  RunFigures figures;
  const std::uint32_t click = Now();
  state.nodeSwitch = 0;
  accel::StartAccelerationRun(std::move(context));
  const auto success = WaitFor([&] {
    return panel.PageShown(accel::PanelPage::Success) || panel.PageShown(accel::PanelPage::Failure);
  }, 60000);
  if (!success || !panel.PageShown(accel::PanelPage::Success)) {
    std::fprintf(stderr, "the run did not succeed: %s\n",
                 platform::ansi::ToUtf8(panel.Text(accel::PanelLabel::Status2)).c_str());
    return std::nullopt;
  }
  figures.clickToSuccess = *panel.PageShown(accel::PanelPage::Success) - click;
  // The run shows the kind label once the first start call has returned.
  if (auto dialed = panel.TextShown("Status1=" + accel::KindLabel(true, state.loginService))) {
    figures.clickToFirstDial = *dialed - click;
  }
  figures.routes = static_cast<std::uint32_t>(OwnRoutes());
  if (live != nullptr) {
    WaitFor([&] { return !panel.Text(accel::PanelLabel::Live).empty(); }, 2 * accel::kLiveEchoTimeoutMs);
    *live = platform::ansi::ToUtf8(panel.Text(accel::PanelLabel::Live));
  }

  const std::uint32_t stop = Now();
  accel::StopFromSuccessPage(panel, state, catalogue::ProcessGames(), &StopAcceleration);
  const auto noRoute = WaitFor([] { return OwnRoutes() == 0; }, 20000);
  const auto lastStep = WaitFor([&] { return panel.TextShown("stoping=正在停止加速 1 ....").has_value(); }, 20000);
  WaitFor([&] { return panel.PageShown(accel::PanelPage::Ready).has_value(); }, 20000);
  if (!noRoute || !lastStep) {
    std::fprintf(stderr, "the stop did not %s\n", noRoute ? "count down" : "remove our routes");
    return std::nullopt;
  }
  figures.clickToNoRoute = *noRoute - stop;
  figures.lastStepToNoRoute =
      static_cast<std::int64_t>(*noRoute) - static_cast<std::int64_t>(*panel.TextShown("stoping=正在停止加速 1 ...."));
  if (!Idle()) std::fprintf(stderr, "the stop left a connection or a route behind\n");
  return figures;
}

// Inside the client's namespace of the demo world.
int Inside() {
  // The node's CA trusted, as the client's start has certmgr do it.
  const std::string install = platform::fs::InstallDirectory();
  testing_support::RunToEnd({install + "certmgr", "-add", install + "KestroNode_CA.crt", "-s", "-r", "localMachine",
                             "AuthRoot"});
  const catalogue::GameCatalogue games = catalogue::FetchGameCatalogue();
  catalogue::SetProcessGames(games);
  catalogue::SetNodeAccount({kAccount, kPassword});
  catalogue::SetCarrierCode(catalogue::kDefaultCarrierCode);
  const catalogue::GameRecord* game = accel::FindGame(games, kGame);
  if (game == nullptr) {
    std::fprintf(stderr, "skipped: the reference service's catalogue has no %s\n", platform::ansi::ToUtf8(kGame).c_str());
    return 0;
  }
  // The node the automatic choice takes: the first super node of the game's probe.
  catalogue::ProcessNodeLists().ProbeAndRankNodes((*game)[catalogue::kNodes], catalogue::CarrierCode());
  const std::vector<catalogue::NodeRow> super = catalogue::ProcessNodeLists().SuperNodes();
  if (super.empty()) {
    std::fprintf(stderr, "skipped: no node of %s answers in the demo world\n", platform::ansi::ToUtf8(kGame).c_str());
    return 0;
  }
  const std::string node = super.front()[catalogue::kRowServerIp];

  pages::ClientState state;
  state.SetCurrentGame(kGame);
  TimedPanel panel;
  core::UserSettings settings = core::UserSettings::Installed();
  const auto context = [&] {
    return accel::RunContext{state, games, catalogue::ProcessNodeLists(), kAccount, kPassword,
                             settings, panel};
  };

  // A first run makes the engine's entries and warms every cache; it is not counted.
  std::string live;
  if (!AccelerateAndStop(panel, state, context(), &live)) return 1;
  std::vector<std::uint32_t> connects, hangUps;
  for (int i = 0; i < kConnects; ++i) {
    if (auto took = ConnectOnce(node)) {
      connects.push_back(took->connect);
      if (took->hangUp) hangUps.push_back(*took->hangUp);
    }
  }
  if (connects.empty()) {
    std::fprintf(stderr, "no IKEv2 connect to %s succeeded\n", node.c_str());
    return 1;
  }
  std::vector<RunFigures> runs;
  for (int i = 0; i < kRuns; ++i) {
    if (auto figures = AccelerateAndStop(panel, state, context())) runs.push_back(*figures);
  }
  accel::ProcessLiveMeter().Stop();
  if (runs.empty()) return 1;

  const std::uint32_t connect = Median(connects);
  const std::uint32_t floor = 2 * connect + 2 * kConfirmationMs + kSuccessPauseMs;
  std::vector<std::uint32_t> toSuccess, toNoRoute, toFirstDial;
  std::vector<std::int64_t> afterLastStep;
  for (const RunFigures& run : runs) {
    toSuccess.push_back(run.clickToSuccess);
    toNoRoute.push_back(run.clickToNoRoute);
    toFirstDial.push_back(run.clickToFirstDial);
    afterLastStep.push_back(run.lastStepToNoRoute);
  }
  const std::uint32_t run = Median(toSuccess);
  const std::int64_t lastStep = Median(afterLastStep);
  std::printf("node %s (%s), game %s with %u routes of ours, medians of %zu runs\n", node.c_str(),
              platform::ansi::ToUtf8(super.front()[catalogue::kRowServerName]).c_str(),
              platform::ansi::ToUtf8(kGame).c_str(), runs.front().routes, runs.size());
  std::printf("the success page's live figure: %s\n", live.empty() ? "(none)" : live.c_str());
  std::printf("IKEv2 connect to the node: %u ms (median of %zu; %u..%u)\n", connect, connects.size(),
              *std::min_element(connects.begin(), connects.end()), *std::max_element(connects.begin(), connects.end()));
  if (!hangUps.empty()) {
    std::printf("IKEv2 hang-up to disconnected (tunnel gone): %u ms (median of %zu; %u..%u)\n", Median(hangUps),
                hangUps.size(), *std::min_element(hangUps.begin(), hangUps.end()),
                *std::max_element(hangUps.begin(), hangUps.end()));
  }
  std::printf("%s to the success page: %u ms (%u..%u); floor 2 x %u + 2 x %u + %u = %u ms; "
              "%.2f x the floor, goal <= %.1f x: %s\n",
              platform::ansi::ToUtf8("一键加速").c_str(), run, *std::min_element(toSuccess.begin(), toSuccess.end()),
              *std::max_element(toSuccess.begin(), toSuccess.end()), connect, kConfirmationMs, kSuccessPauseMs, floor,
              static_cast<double>(run) / floor, kRunGoal, Verdict(run <= kRunGoal * floor));
  std::printf("  each run:");
  for (std::uint32_t each : toSuccess) std::printf(" %u", each);
  std::printf(" ms (a redial's start waits until the first connection's tunnel is down)\n");
  const std::uint32_t withEngineWaits = floor + 2 * kEngineStartWaitMs;
  std::printf("  of which the node choice and the first start call: %u ms; the floor with the engine's own wait of "
              "%u ms in each of the two start calls: %u ms, %.2f x\n",
              Median(toFirstDial), kEngineStartWaitMs, withEngineWaits, static_cast<double>(run) / withEngineWaits);
  std::printf("%s's last countdown step to no route of ours: %lld ms (negative: gone before it; "
              "from the click %u ms), goal <= %u ms: %s\n",
              platform::ansi::ToUtf8("停止加速").c_str(), static_cast<long long>(lastStep), Median(toNoRoute), kStopGoalMs,
              Verdict(lastStep <= static_cast<std::int64_t>(kStopGoalMs)));
  return 0;
}

// An installation folder of the bench's own: every file of the build's linked in, so the
// engine's user.ini and log land here and not in the build.
bool MakeInstallation(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  for (const auto& entry : fs::directory_iterator(KESTRO_STAGE_DIR, error)) {
    const std::string name = entry.path().filename().string();
    if (name == "user.ini" || name == "log") continue;
    fs::create_symlink(entry.path(), folder / name, error);
    if (error) return false;
  }
  return true;
}

int Outside(const char* self) {
  if (!platform::elevation::IsElevated()) {
    std::printf("skipped: needs root (the demo world's namespaces, its node and the tunnel)\n");
    return 0;
  }
  testing_support::TempDir folder;
  const fs::path state = folder.path() / "world";
  const fs::path install = folder.path() / "Kestro";
  fs::create_directories(state);
  if (!MakeInstallation(install)) {
    std::fprintf(stderr, "cannot link the installation folder\n");
    return 1;
  }
  ChildProcess::Options worldOptions;
  worldOptions.pipeStdout = true;
  worldOptions.stderrPath = (folder.path() / "world.err").string();
  ChildProcess world({KESTRO_DEMO_WORLD, "--state", state.string()}, worldOptions);
  const std::string said =
      world.ReadStdoutUntil([](const std::string& out) { return out.find("ready ") != std::string::npos; }, 120000);
  if (said.find("ready ") == std::string::npos) {
    std::ifstream err(worldOptions.stderrPath);
    const std::string why((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    std::printf("skipped: the demo world did not come up: %s\n", why.c_str());
    return 0;
  }
  ChildProcess::Options options;
  options.environment = {{"KESTRO_INSTALL_DIR", install.string() + "/"}, {"KESTRO_TIME_SCALE", "1"}};
  const testing_support::ChildEnd end = testing_support::RunToEnd(
      {KESTRO_DEMO_WORLD, "--state", state.string(), "--run", self, "--inside"}, options, 600000);
  world.Terminate();
  return end.ShellStatus();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--inside") == 0) return Inside();
  return Outside(fs::absolute(argv[0]).c_str());
}
