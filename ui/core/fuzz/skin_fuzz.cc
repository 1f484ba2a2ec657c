// Feeds arbitrary bytes to the skin builder, then lays the tree out and paints it, so that
// hostile skins are checked all the way from the text to the pixels' arithmetic. A skin that
// builds must keep the skin limits: nesting, controls, fonts, warnings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fake_host.h"
#include "tests/support/recording_painter.h"
#include "ui/container.h"
#include "ui/skin.h"

namespace {

// Aborts unless the tree keeps the limits: <Window> is the first level, so its root control
// lies on the second.
void CheckLimits(const ui::WindowSkin& skin) {
  if (skin.fonts.size() > ui::kMaxSkinFonts || skin.warnings.size() > ui::kMaxSkinWarnings) std::abort();
  int controls = 0;
  std::vector<std::pair<ui::Control*, int>> pending;
  if (skin.root != nullptr) pending.emplace_back(skin.root.get(), 2);
  while (!pending.empty()) {
    auto [control, level] = pending.back();
    pending.pop_back();
    if (level > ui::kMaxSkinDepth || ++controls > ui::kMaxSkinControls) std::abort();
    if (auto* container = dynamic_cast<ui::Container*>(control)) {
      for (std::size_t i = 0; i < container->Count(); ++i) pending.emplace_back(container->ItemAt(i), level + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ui::ParseAttributeList(text);
  ui::ParseImageSpec(text);
  // The host outlives the tree, as a window does.
  ui_testing::FakeHost host;
  std::string error;
  std::optional<ui::WindowSkin> skin = ui::ParseSkin(text, error);
  if (!skin) return 0;
  CheckLimits(*skin);
  if (skin->root == nullptr) return 0;
  skin->root->Attach(&host, nullptr);
  skin->root->Arrange({0, 0, skin->size.cx, skin->size.cy});
  ui_testing::RecordingPainter painter;
  skin->root->Paint(painter);
  return 0;
}
