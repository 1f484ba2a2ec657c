// Where an image string's picture goes: its source part into its dest part of a control,
// nine-sliced by its corners. Every renderer draws the pieces this answers.
#pragma once

#include <vector>

#include "ui/geometry.h"
#include "ui/values.h"

namespace ui::render_detail {

struct ImagePiece {
  Rect from;  // in the image
  Rect to;    // in the window
};

// The pieces of `spec` for an image of `imageSize` drawn into `control`: the source part
// (the whole image when the image string names none, cut to the image) into the dest part of
// the control (relative to its top-left; the whole control when none). The corners keep
// their size, the edges stretch one way and the centre both ways (left out with `hole`);
// corners larger than the source are cut, and corners that do not fit the destination shrink
// in proportion. Empty pieces are left out; nothing when fully faded. The caller clips to the
// control.
std::vector<ImagePiece> NineSlicePieces(Size imageSize, const Rect& control, const ImageSpec& spec);

}  // namespace ui::render_detail
