// Full frames of the main panel (about a hundred controls) and of the drawer with the host's
// renderer, printed as figures beside the goal of 5 ms a frame; a plain program, so that it
// runs on every host (under Wine too). `--png FOLDER` also writes the last frame of each as
// a PNG file there, to be looked at.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_skins.h"
#include "stopwatch.h"
#include "ui/list.h"
#include "ui/skin.h"

namespace {

constexpr int kFrames = 200;

struct Figures {
  double median = 0;
  double fastest = 0;
};

// Paints `kFrames` full frames of the window of skin `xml`; `prepare` may set its tree's
// state first. Nothing painted (figures 0) when the skin is refused.
Figures PaintFrames(const std::string& xml, const std::string& png, void (*prepare)(ui::Control&) = nullptr) {
  std::string error;
  auto skin = ui::ParseSkin(xml, error);
  if (!skin || !skin->root) {
    std::fprintf(stderr, "skin refused: %s\n", error.c_str());
    return {};
  }
  paint_bench::PanelHost host(skin->fonts.empty() ? std::vector<ui::FontSpec>{ui::FontSpec{}} : skin->fonts,
                              paint_bench::Images().path());
  skin->root->Attach(&host, nullptr);
  skin->root->Arrange({0, 0, paint_bench::kPanel.cx, paint_bench::kPanel.cy});
  if (prepare != nullptr) prepare(*skin->root);
  skin->root->Arrange({0, 0, paint_bench::kPanel.cx, paint_bench::kPanel.cy});
  ui::Canvas canvas(paint_bench::kPanel);
  std::vector<double> times;
  for (int i = 0; i < kFrames; ++i) {
    const double start = paint_bench::NowMilliseconds();
    {
      auto painter = canvas.BeginFrame();
      skin->root->Paint(*painter);
    }
    times.push_back(paint_bench::NowMilliseconds() - start);
  }
  if (!png.empty() && !canvas.WritePng(png)) std::fprintf(stderr, "could not write %s\n", png.c_str());
  skin->root.reset();  // while its host lives
  std::sort(times.begin(), times.end());
  return {times[times.size() / 2], times.front()};
}

void ScrollHalfWay(ui::Control& root) {
  if (auto* list = dynamic_cast<ui::List*>(root.FindByName("nodes"))) list->SetRowScroll(50 * 30);
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder;
  if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
    folder = std::string(argv[2]) + "/";
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--png FOLDER]\n", argv[0]);
    return 2;
  }
  const Figures panel = PaintFrames(paint_bench::PanelSkin(), folder.empty() ? "" : folder + "panel.png");
  const Figures drawer =
      PaintFrames(paint_bench::DrawerSkin(), folder.empty() ? "" : folder + "drawer.png", ScrollHalfWay);
  std::printf("a full frame, median (fastest) of %d: the 100-control panel %.2f ms (%.2f), the drawer %.2f ms "
              "(%.2f); goal <= 5 ms\n",
              kFrames, panel.median, panel.fastest, drawer.median, drawer.fastest);
  return panel.median > 0 && drawer.median > 0 ? 0 : 1;
}
