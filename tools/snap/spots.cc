#include "spots.h"

#include <cstdlib>

namespace snap {
namespace {

// Pixels that must differ before a region counts as showing something else: a glyph of the
// smallest text covers more.
constexpr int kChangedPixels = 8;

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
  }
  return true;
}

// How many pixels of `patch` the shot shows otherwise, stopping at `enough`; a pixel off the
// shot counts as otherwise.
int Mismatches(const Shot& shot, const Patch& patch, int enough) {
  int found = 0;
  for (int row = 0; row < patch.height && found < enough; ++row) {
    for (int column = 0; column < patch.width && found < enough; ++column) {
      const int x = shot.originX + patch.left + column, y = shot.originY + patch.top + row;
      const bool on = x >= 0 && y >= 0 && x < shot.picture.width && y < shot.picture.height;
      if (!on || !Near(shot.picture.At(x, y), patch.pixels[static_cast<std::size_t>(row) * patch.width + column])) ++found;
    }
  }
  return found;
}

}  // namespace

std::optional<Spot> ParseSpot(const std::string& argument) {
  Spot spot;
  const std::size_t equals = argument.find('=');
  if (equals != std::string::npos) {
    spot.control = argument.substr(0, equals);
    spot.text = argument.substr(equals + 1);
  } else if (argument.size() > 4 && argument.ends_with(":row")) {
    spot.control = argument.substr(0, argument.size() - 4);
    spot.rows = Spot::Rows::kFirst;
  } else if (argument.size() > 5 && argument.ends_with(":rows")) {
    spot.control = argument.substr(0, argument.size() - 5);
    spot.rows = Spot::Rows::kAll;
  } else {
    spot.control = argument;
  }
  if (spot.control.empty()) return std::nullopt;
  return spot;
}

bool Shows(const Shot& shot, const Patch& patch) { return !patch.pixels.empty() && Mismatches(shot, patch, 1) == 0; }

bool ShowsOtherThan(const Shot& shot, const Patch& patch) {
  return Mismatches(shot, patch, kChangedPixels) >= kChangedPixels;
}

bool Differ(const Picture& one, const Picture& other) {
  if (one.width != other.width || one.height != other.height) return true;
  return ShowsOtherThan(Shot{one, 0, 0}, Patch{0, 0, other.width, other.height, other.pixels});
}

}  // namespace snap
