// What a skin paints at a spot, read from the installed skin files, so the end-to-end test
// follows the skins as they are restyled: a control's position in its skin and the colour of
// its normal image (or its background colour) there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace client_e2e {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class SkinFile {
 public:
  // Reads `skinFolder`/`file`; every lookup answers nothing when it is missing.
  SkinFile(std::string skinFolder, const std::string& file);

  // The "pos" of the control named `name`.
  std::optional<Rect> Position(const std::string& name) const;
  // The "pos" of the nearest <`element`> before the control named `name` (its container).
  std::optional<Rect> ContainerPosition(const std::string& name, const std::string& element) const;
  // The colour (0xRRGGBB) the control named `name` paints at (`x`, `y`) of its own rectangle,
  // for a point at least 4 pixels inside its image's corners: the pixel of its normal image's
  // source there (unscaled edges, middle of the stretched part), else its background colour.
  std::optional<std::uint32_t> Colour(const std::string& name, int x, int y) const;

 private:
  std::string Tag(const std::string& name) const;

  std::string folder_;
  std::string text_;
};

}  // namespace client_e2e
