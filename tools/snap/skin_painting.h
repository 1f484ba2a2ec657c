// What a skin paints, by the product's own renderer on a headless window of this process: a
// control's rectangle with a page of the skin's tab layout "switch" chosen and texts set. The
// client's windows on the desktop paint with the same renderer and font settings, so where the
// two show the same thing, the screen matches the painting pixel for pixel.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Window;
}  // namespace ui

namespace snap {

// Pixels of a rectangle of a window (window pixels), 0xRRGGBB row by row.
struct Patch {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

class SkinPainting {
 public:
  // The skin file `file` of `skinFolder`. This process's windows are headless from then on;
  // the first painting builds the window on the calling thread, which makes every later call.
  SkinPainting(std::string skinFolder, std::string file);
  ~SkinPainting();
  SkinPainting(const SkinPainting&) = delete;
  SkinPainting& operator=(const SkinPainting&) = delete;

  // Control `name` with page `page` of "switch" chosen (none chosen when `page` is negative)
  // and each control of `texts` shown with its text (names and texts UTF-8). Nothing, with
  // the reason in `why`, when the skin lacks the page or a control.
  std::optional<Patch> Paint(int page, const std::string& name, const std::map<std::string, std::string>& texts,
                             std::string& why);
  // Where list `name` draws its rows, as the skin paints the list with none: below its header
  // (from its top when the header is hidden), all of it, or (`firstOnly`) the strip of its
  // first row, as high as the header's default height.
  std::optional<Patch> Rows(int page, const std::string& name, bool firstOnly, std::string& why);

 private:
  class Window;
  bool Build(std::string& why);

  std::string folder_, file_;
  std::unique_ptr<Window> window_;
  // What is painted: the window, or the menu it opened (which frees itself as it closes).
  ui::Window* painted_ = nullptr;
};

}  // namespace snap
