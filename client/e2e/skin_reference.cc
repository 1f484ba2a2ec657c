/*
 * Paints one control of a skin in a window of its own and compares the pixels with a screenshot.
 * Render brings the window to the wanted page and texts, lets the pending work run and copies the
 * control's rectangle; ScreenShows then checks that patch against the screen at a real window's
 * place. The window is kept between calls, so a text set by one Render is still there for the
 * next.
 */
#include "skin_reference.h"

#include <cstdlib>
#include <utility>

#include "platform/ansi.h"
#include "testing/ui_driver.h"
#include "ui/container.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace client_e2e {

class SkinReference::Window : public testing_support::SkinFileWindow {
  using SkinFileWindow::SkinFileWindow;
};

SkinReference::SkinReference(std::string skinFolder, std::string file)
    : folder_(std::move(skinFolder)), file_(std::move(file)) {
  // The test process paints off-screen, whatever display it may see.
  ::setenv("KESTRO_UI", "headless", 1);
}

// Defaulted here, where Window is complete, because unique_ptr needs the full type to delete it.
SkinReference::~SkinReference() = default;

std::optional<SkinPatch> SkinReference::Render(const std::string& tabs, int page, const std::string& name,
                                               const std::map<std::string, std::string>& texts) {
  if (!window_) {
    auto window = std::make_unique<Window>(folder_, file_);
    if (!window->Create(nullptr, "reference", ui::style::kPopup, 0)) return std::nullopt;
    window->Show(true, false);
    // Kept only once Create has succeeded, so after a failure the next call tries again.
    window_ = std::move(window);
  }
  // Control names are ANSI text, as every attribute of a skin.
  ui::TabLayout* pages = window_->Find<ui::TabLayout>(platform::ansi::FromUtf8(tabs));
  ui::Control* control = window_->Find<ui::Control>(platform::ansi::FromUtf8(name));
  if (pages == nullptr || control == nullptr || !pages->SelectItem(page)) return std::nullopt;
  for (const auto& [label, text] : texts) {
    ui::Control* shown = window_->Find<ui::Control>(platform::ansi::FromUtf8(label));
    if (shown == nullptr) return std::nullopt;
    shown->SetText(platform::ansi::FromUtf8(text));
    // A label the skin hides until the program fills it shows with its text.
    shown->SetVisible(true);
  }
  // Position and pixels are read after this, so that they reflect the page and texts just set.
  testing_support::RunUntilIdle();
  const ui::Rect rect = control->Position();
  SkinPatch patch{rect.left, rect.top, rect.width(), rect.height(), {}};
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      patch.pixels.push_back(testing_support::PixelAt(*window_, {x, y}) & 0xFFFFFF);
    }
  }
  return patch;
}

bool ScreenShows(const gtk_testing::XwdImage& screen, const TopWindow& window, const SkinPatch& patch) {
  const auto near = [](std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
      // The casts to int keep the difference signed; 0x80 against 0x82 passes, against 0x83 it
      // fails.
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
    }
    return true;
  };
  for (int row = 0; row < patch.height; ++row) {
    for (int column = 0; column < patch.width; ++column) {
      const int x = window.x + patch.left + column, y = window.y + patch.top + row;
      // A patch pixel that falls off the screen counts as a mismatch and is not skipped.
      if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return false;
      if (!near(screen.At(x, y), patch.pixels[static_cast<std::size_t>(row) * patch.width + column])) return false;
    }
  }
  return true;
}

}  // namespace client_e2e
