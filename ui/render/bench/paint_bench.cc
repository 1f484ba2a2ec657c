// How long a window of the client's size takes to build from its skin and to paint, and what
// a window costs while nobody touches it. A frame of the main panel or of the drawer (382 ×
// 480, about a hundred controls or a hundred-row list with its scroll bar, CJK text, images)
// should take at most 5 ms, so that hovering and progress updates stay smooth; an idle window
// whose animation plays should cost at most 1% of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench_skins.h"
#include "platform/clock.h"
#include "ui/animation.h"
#include "ui/backend.h"
#include "ui/control.h"
#include "ui/list.h"
#include "ui/message_loop.h"
#include "ui/render.h"
#include "ui/skin.h"
#include "ui/window.h"

namespace {

using paint_bench::DrawerSkin;
using paint_bench::Images;
using paint_bench::kPanel;
using paint_bench::PanelHost;
using paint_bench::PanelSkin;

constexpr char kGoal[] = "goal: a frame <= 5 ms";

// The skin built from `xml`; nothing, with the benchmark skipped, when it is refused.
std::optional<ui::WindowSkin> BuildOrSkip(benchmark::State& state, const std::string& xml) {
  std::string error;
  auto skin = ui::ParseSkin(xml, error);
  if (!skin || !skin->root) {
    state.SkipWithError(("skin refused: " + error).c_str());
    return std::nullopt;
  }
  return skin;
}

void BM_BuildSkin(benchmark::State& state) {
  std::string xml = PanelSkin();
  for (auto _ : state) {
    auto skin = BuildOrSkip(state, xml);
    if (!skin) return;
    benchmark::DoNotOptimize(skin->root.get());
  }
}
BENCHMARK(BM_BuildSkin)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A skin of `controls` controls: all side by side in one layout (wide), or in chains as deep
// as skins may nest (deep). Building and laying out should cost the same per control in both.
std::string GeneratedSkin(bool deep, int controls) {
  const int chain = deep ? ui::kMaxSkinDepth - 2 : 1;  // <Window> and the outer layout are levels
  std::string xml = "<Window size=\"400,400\"><VerticalLayout>";
  for (int built = 1; built < controls;) {
    int levels = std::min(chain, controls - built);
    for (int i = 0; i < levels; ++i) xml += i + 1 < levels ? "<HorizontalLayout minheight=\"1\">" : "<Control/>";
    for (int i = 1; i < levels; ++i) xml += "</HorizontalLayout>";
    built += levels;
  }
  return xml + "</VerticalLayout></Window>";
}

void BM_BuildAndLayOutGeneratedSkin(benchmark::State& state) {
  const bool deep = state.range(0) != 0;
  const int controls = static_cast<int>(state.range(1));
  std::string xml = GeneratedSkin(deep, controls);
  PanelHost host({ui::FontSpec{}}, Images().path());
  for (auto _ : state) {
    auto skin = BuildOrSkip(state, xml);
    if (!skin) return;
    skin->root->Attach(&host, nullptr);
    skin->root->Arrange({0, 0, 400, 400});
    skin->root.reset();
  }
  state.SetComplexityN(controls);
  state.SetLabel(deep ? "chains 62 deep" : "side by side");
}
BENCHMARK(BM_BuildAndLayOutGeneratedSkin)
    ->ArgsProduct({{0, 1}, {1000, 3000, 9000}})
    ->Unit(benchmark::kMillisecond);

// Full frames of the window of skin `xml`, laid out at the panel's size; `prepare` may set its
// tree's state first and answers an error text when the tree is not what the frame needs.
void PaintFrames(benchmark::State& state, const std::string& xml,
                 const std::function<std::string(ui::Control& root)>& prepare = {}) {
  auto skin = BuildOrSkip(state, xml);
  if (!skin) return;
  PanelHost host(skin->fonts.empty() ? std::vector<ui::FontSpec>{ui::FontSpec{}} : skin->fonts, Images().path());
  skin->root->Attach(&host, nullptr);
  skin->root->Arrange({0, 0, kPanel.cx, kPanel.cy});
  const std::string error = prepare ? prepare(*skin->root) : std::string();
  if (error.empty()) {
    skin->root->Arrange({0, 0, kPanel.cx, kPanel.cy});
    ui::Canvas canvas(kPanel);
    for (auto _ : state) {
      auto painter = canvas.BeginFrame();
      skin->root->Paint(*painter);
    }
    state.SetLabel(kGoal);
  } else {
    state.SkipWithError(error.c_str());
  }
  skin->root.reset();  // while its host lives
}

void BM_PaintFrame(benchmark::State& state) { PaintFrames(state, PanelSkin()); }
BENCHMARK(BM_PaintFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A full frame of the drawer with its list scrolled half-way: the rows in view, the bar, the
// rest of the page.
void BM_PaintDrawerFrame(benchmark::State& state) {
  PaintFrames(state, DrawerSkin(), [](ui::Control& root) {
    auto* list = dynamic_cast<ui::List*>(root.FindByName("nodes"));
    if (list == nullptr || list->Count() != 100 || list->VScrollBarRect().empty()) {
      return std::string("the drawer's list has not its hundred rows and scroll bar");
    }
    list->SetRowScroll(50 * 30);
    return std::string();
  });
}
BENCHMARK(BM_PaintDrawerFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The drawer on the process's backend (the desktop one on $DISPLAY, else headless), shown and
// left alone while its refresh animation plays.
class IdleDrawer : public ui::Window {
 public:
  std::string SkinFolder() const override { return Images().path(); }
  std::string SkinText() const override { return DrawerSkin(); }
};

double ProcessCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Runs the window's loop for `milliseconds` of real time.
void RunLoopFor(ui::Window& window, std::uint32_t milliseconds) {
  // Wakes the loop now and then to look at the clock, should the animation stop ticking.
  constexpr std::uintptr_t kClockTimer = 1;
  window.SetTimer(nullptr, kClockTimer, 1000);
  const std::uint32_t start = platform::clock::UnscaledTickCount();
  ui::MessageLoop::ForCurrentThread()->RunUntil(
      [&] { return platform::clock::UnscaledTickCount() - start >= milliseconds; });
  window.KillTimer(nullptr, kClockTimer);
}

// The whole process's CPU time (every thread: the backend's too) over ten seconds of an idle
// drawer whose animation plays, as a share of one core.
void BM_IdleWindowWithAnimation(benchmark::State& state) {
  constexpr std::uint32_t kMeasureMs = 10000;
  IdleDrawer window;
  if (!window.Create(nullptr, "KestroIdleBench", ui::style::kPopup, 0, {100, 100, 482, 580})) {
    state.SkipWithError("the drawer window was not created");
    return;
  }
  window.Show(true, false);
  RunLoopFor(window, 500);  // shown, laid out, first frame painted
  auto* animation = window.Find<ui::Animation>("refresh");
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    RunLoopFor(window, kMeasureMs);
    wall = (platform::clock::UnscaledTickCount() - start) / 1000.0;
    cpu = ProcessCpuSeconds() - cpuBefore;
  }
  // Eight frames 80 ms apart: 300 ms move it on whatever frame it stood on.
  const int lastFrame = animation != nullptr ? animation->CurrentFrame() : -1;
  RunLoopFor(window, 300);
  if (animation == nullptr || !animation->IsPlaying() || animation->CurrentFrame() == lastFrame) {
    state.SkipWithError("the animation did not play");
  }
  state.counters["core_percent"] = 100.0 * cpu / wall;
  state.SetLabel(std::string("goal: <= 1% of one core; backend ") + std::string(ui::CurrentBackend().Name()));
  window.Close();
  ui::MessageLoop::ForCurrentThread()->RunUntilIdle();
}
BENCHMARK(BM_IdleWindowWithAnimation)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
