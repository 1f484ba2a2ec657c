// Feeds arbitrary bytes to the skin builder, then lays the tree out and paints it, so that
// hostile skins are checked all the way from the text to the pixels' arithmetic.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/fake_host.h"
#include "tests/support/recording_painter.h"
#include "ui/skin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ui::ParseAttributeList(text);
  ui::ParseImageSpec(text);
  // The host outlives the tree, as a window does.
  ui_testing::FakeHost host;
  std::string error;
  std::optional<ui::WindowSkin> skin = ui::ParseSkin(text, error);
  if (!skin || skin->root == nullptr) return 0;
  skin->root->Attach(&host, nullptr);
  skin->root->Arrange({0, 0, skin->size.cx, skin->size.cy});
  ui_testing::RecordingPainter painter;
  skin->root->Paint(painter);
  return 0;
}
