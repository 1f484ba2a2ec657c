// What a client window is expected to show, painted by the product's own renderer on the
// headless desktop of the test process from the installed skin file: a control's rectangle
// with a page of a tab layout chosen and texts set. The desktop windows paint with the same
// renderer and the same font settings, so a screenshot of the real window matches it pixel
// for pixel where the two show the same thing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/xwd_image.h"
#include "top_windows.h"

namespace client_e2e {

// The pixels of one control's rectangle (window pixels), 0xRRGGBB row by row.
struct SkinPatch {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

class SkinReference {
 public:
  // The skin `file` of `skinFolder`, on the test process's headless desktop (the process's
  // windows are headless from then on). The first use builds the window, on the calling
  // thread, which must make every later call.
  SkinReference(std::string skinFolder, std::string file);
  ~SkinReference();
  SkinReference(const SkinReference&) = delete;
  SkinReference& operator=(const SkinReference&) = delete;

  // Control `name` with page `page` of the tab layout `tabs` selected and each control of
  // `texts` shown with its text (names and texts UTF-8); nothing when the skin lacks a control.
  std::optional<SkinPatch> Render(const std::string& tabs, int page, const std::string& name,
                                  const std::map<std::string, std::string>& texts = {});

 private:
  class Window;
  std::string folder_, file_;
  std::unique_ptr<Window> window_;
};

// True when `screen` shows `patch` for a window standing at `window`'s place: every pixel's
// channels within 2 of the expected.
bool ScreenShows(const gtk_testing::XwdImage& screen, const TopWindow& window, const SkinPatch& patch);

}  // namespace client_e2e
