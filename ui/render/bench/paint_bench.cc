// How long a window of the client's size takes to build from its skin and to paint, and what
// a window costs while nobody touches it. A frame of the main panel or of the drawer (382 ×
// 480, about a hundred controls or a hundred-row list with its scroll bar, CJK text, images)
// should take at most 5 ms, so that hovering and progress updates stay smooth; an idle window
// whose animation plays should cost at most 1% of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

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

namespace stdfs = std::filesystem;

constexpr ui::Size kPanel{382, 480};

// Skins are UTF-8 files; u8 literals keep their text UTF-8 whatever the execution charset.
std::string Utf8(std::u8string_view text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size()); }

// The panel's skin: a title bar, ten rows of label, option, button and label, a node list
// with a header and twenty rows, and a footer with a progress bar and rich text.
std::string PanelSkin() {
  std::string xml = Utf8(u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="382,480" caption="0,0,0,40">
  <Font name="微软雅黑" size="12" default="true"/>
  <Font name="微软雅黑" size="14" bold="true"/>
  <Default name="Button" value="textcolor=&quot;#FF333333&quot; font=&quot;0&quot;"/>
  <VerticalLayout bkcolor="#FFF4F6FA" bordersize="1" bordercolor="#FF3A7BD5" inset="1,1,1,1">
    <HorizontalLayout height="40" bkimage="file='Skin\Title.png' corner='6,6,6,6'">
      <Label text="Kestro联机加速器 3.0.1" font="1" textcolor="#FFFFFFFF" textpadding="12,0,0,0"/>
      <Button name="min" width="30" normalimage="skin\btn.png" hotimage="file='skin\btn.png' fade='200'"/>
      <Button name="close" width="30" normalimage="file='SKIN\BTN.PNG' source='0,0,16,16'"/>
    </HorizontalLayout>)");
  for (int row = 0; row < 10; ++row) {
    xml += Utf8(u8R"(
    <HorizontalLayout height="24" childpadding="4" inset="8,1,8,1">
      <Label width="90" text="华东电信节点" textcolor="#FF333333"/>
      <Option width="70" text="自动" group="mode" selectedimage="file='skin\btn.png' corner='4,4,4,4'"
              normalimage="file='skin\btn.png' corner='4,4,4,4' fade='128'"/>
      <Button width="80" text="开始加速" normalimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Label text="延迟 32ms 丢包 0% 这一行很长需要省略号" endellipsis="true" textcolor="#FF888888"/>
    </HorizontalLayout>)");
  }
  xml += Utf8(u8R"(
    <List name="nodes" height="160" header="false" itemtextcolor="#FF333333" itemselectedbkcolor="#FFDDE8F8"
          itemlinecolor="#FFE0E0E0">
      <ListHeader height="24">
        <ListHeaderItem text="节点" width="200"/>
        <ListHeaderItem text="延迟" width="100"/>
      </ListHeader>)");
  for (int row = 0; row < 20; ++row) {
    xml += Utf8(u8R"(
      <ListLabelElement text="电信 广州 )") + std::to_string(row) + Utf8(u8R"( 号" height="22"/>)");
  }
  xml += Utf8(u8R"(
    </List>
    <HorizontalLayout height="36" inset="8,6,8,6" childpadding="6">
      <Progress width="160" min="0" max="100" value="42" foreimage="file='skin\btn.png' corner='4,4,4,4'"
                bkcolor="#FFE0E0E0"/>
      <Text text="{y 16}已加速 {b}12{/b} 分钟{n}节点 广州" showhtml="true" textcolor="#FF555555"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)");
  return xml;
}

// The drawer's node page: a title with its close button, a row of categories, a node list of
// a hundred rows (name, delay, loss and a choose button each) with its scroll bar, and the
// list's refresh animation beside the title.
std::string DrawerSkin() {
  std::string xml = Utf8(u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="382,480">
  <Font name="微软雅黑" size="12" default="true"/>
  <Font name="微软雅黑" size="14" bold="true"/>
  <VerticalLayout bkcolor="#FFFFFFFF" bordersize="1" bordercolor="#FFD9DEE7" inset="22,0,20,0">
    <HorizontalLayout height="40">
      <Label text="选择节点" font="1" textcolor="#FF1F2937"/>
      <Animation name="refresh" width="24" height="24" padding="0,8,8,0" animimage="file='skin\refresh.png'"
                 framecount="8" framesize="24,24" interval="80"/>
      <Button name="close" width="32" normalimage="file='skin\btn.png' source='0,0,16,16' dest='8,8,24,24'"/>
    </HorizontalLayout>
    <HorizontalLayout height="28" childpadding="4">
      <Option text="全部" group="area" selected="true" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Option text="电信" group="area" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Option text="联通" group="area" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
      <Option text="移动" group="area" width="64" selectedimage="file='skin\btn.png' corner='4,4,4,4'"/>
    </HorizontalLayout>
    <List name="nodes" vscrollbar="true" itemtextcolor="#FF333333" itemhotbkcolor="#FFEFF4FF"
          itemselectedbkcolor="#FFDDE8F8" itemlinecolor="#FFE0E0E0"
          vscrollbarstyle="width='8' thumbcolor='#FF9CA3AF' bkcolor='#FFF3F4F6'">
      <ListHeader height="24">
        <ListHeaderItem text="节点" width="150"/>
        <ListHeaderItem text="延迟" width="60"/>
        <ListHeaderItem text="丢包" width="50"/>
        <ListHeaderItem text="" width="72"/>
      </ListHeader>)");
  for (int row = 0; row < 100; ++row) {
    const std::string n = std::to_string(row);
    xml += Utf8(u8R"(
      <ListContainerElement height="30">
        <Label text="华东电信 上海 )") + n + Utf8(u8R"( 号节点" endellipsis="true"/>
        <Label text=")") + std::to_string(20 + row % 50) + Utf8(u8R"(ms" textcolor="#FF16A34A"/>
        <Label text=")") + std::to_string(row % 3) + Utf8(u8R"(%"/>
        <Button text="选择" normalimage="file='skin\btn.png' corner='4,4,4,4' dest='8,4,64,26'" textcolor="#FFFFFFFF"/>
      </ListContainerElement>)");
  }
  xml += Utf8(u8R"(
    </List>
    <HorizontalLayout height="48" inset="0,8,0,8">
      <Button text="智能选择最佳节点" normalimage="file='skin\btn.png' corner='4,4,4,4'" textcolor="#FFFFFFFF"/>
    </HorizontalLayout>
  </VerticalLayout>
</Window>)");
  return xml;
}

// A window without a window: the renderer's fonts and text metrics, images from a folder.
class PanelHost : public ui::ControlHost {
 public:
  PanelHost(std::vector<ui::FontSpec> fonts, std::string folder) : fonts_(std::move(fonts)), folder_(std::move(folder)) {}
  void Invalidate(const ui::Rect&) override {}
  void NeedLayout() override {}
  void PostNotification(ui::Notification) override {}
  ui::FontSpec Font(int index) const override {
    return index >= 0 && static_cast<std::size_t>(index) < fonts_.size() ? fonts_[static_cast<std::size_t>(index)]
                                                                          : fonts_.at(0);
  }
  std::string SkinFolder() const override { return folder_; }
  void SetFocus(ui::Control*) override {}
  ui::Control* Focus() const override { return nullptr; }
  void Forget(ui::Control&) override {}
  void SetOverlay(ui::Control*) override {}
  ui::Control* Overlay() const override { return nullptr; }
  ui::Size MeasureText(std::string_view text, const ui::FontSpec& font) const override {
    return ui::MeasureText(text, font);
  }

 private:
  std::vector<ui::FontSpec> fonts_;
  std::string folder_;
};

// The images the skin names, written once into a folder removed at exit.
class ImageFolder {
 public:
  ImageFolder() : path_(stdfs::temp_directory_path() / ("kestro-paint-bench-" + std::to_string(std::random_device()()))) {
    stdfs::create_directories(path_ / "skin");
    Write("skin/title.png", {64, 40}, 0xFF3A7BD5);
    Write("skin/btn.png", {32, 32}, 0xFF5C9CE6);
    WriteStrip("skin/refresh.png", 8, {24, 24});
  }
  ~ImageFolder() {
    std::error_code ignored;
    stdfs::remove_all(path_, ignored);
  }
  std::string path() const { return path_.string(); }

 private:
  void Write(const std::string& name, ui::Size size, ui::Color colour) {
    ui::Canvas canvas(size);
    {
      auto painter = canvas.BeginFrame();
      painter->FillRect({0, 0, size.cx, size.cy}, colour);
      painter->DrawBorder({0, 0, size.cx, size.cy}, 2, 0xFF1F4F8F, {4, 4});
    }
    canvas.WritePng((path_ / name).string());
  }

  // `frames` frames of `frame` size side by side, each a darker blue than the one before.
  void WriteStrip(const std::string& name, int frames, ui::Size frame) {
    ui::Canvas canvas({frames * frame.cx, frame.cy});
    {
      auto painter = canvas.BeginFrame();
      for (int i = 0; i < frames; ++i) {
        painter->FillRect({i * frame.cx, 0, (i + 1) * frame.cx, frame.cy}, 0xFF3A7BD5 - static_cast<ui::Color>(i * 0x0A0A0A));
      }
    }
    canvas.WritePng((path_ / name).string());
  }

  stdfs::path path_;
};

ImageFolder& Images() {
  static ImageFolder folder;
  return folder;
}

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
