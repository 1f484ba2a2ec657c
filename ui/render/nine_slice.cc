#include "nine_slice.h"

#include <algorithm>
#include <array>

namespace ui::render_detail {
namespace {

// One direction of a nine-slice: where the three bands lie in the source and in the
// destination.
struct Bands {
  std::array<int, 4> source;  // edges: start, end of the first band, start of the last, end
  std::array<int, 4> dest;
};

// Splits source span [s0, s1) and destination span [d0, d1) by corner sizes `head` and `tail`.
Bands Split(int s0, int s1, int d0, int d1, int head, int tail) {
  int sourceSpan = s1 - s0;
  head = std::clamp(head, 0, sourceSpan);
  tail = std::clamp(tail, 0, sourceSpan - head);
  int destHead = head;
  int destTail = tail;
  int destSpan = d1 - d0;
  if (head + tail > destSpan) {
    destHead = static_cast<int>(static_cast<long long>(head) * destSpan / (head + tail));
    destTail = destSpan - destHead;
  }
  return {{s0, s0 + head, s1 - tail, s1}, {d0, d0 + destHead, d1 - destTail, d1}};
}

}  // namespace

std::vector<ImagePiece> NineSlicePieces(Size imageSize, const Rect& control, const ImageSpec& spec) {
  Rect whole{0, 0, imageSize.cx, imageSize.cy};
  Rect source = spec.source ? spec.source->Intersect(whole) : whole;
  Rect dest = spec.dest ? spec.dest->Offset(control.left, control.top) : control;
  if (source.empty() || dest.empty() || spec.fade == 0) return {};

  Bands columns = Split(source.left, source.right, dest.left, dest.right, spec.corner.left, spec.corner.right);
  Bands rows = Split(source.top, source.bottom, dest.top, dest.bottom, spec.corner.top, spec.corner.bottom);
  std::vector<ImagePiece> pieces;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (spec.hole && row == 1 && column == 1) continue;
      Rect from{columns.source[column], rows.source[row], columns.source[column + 1], rows.source[row + 1]};
      Rect to{columns.dest[column], rows.dest[row], columns.dest[column + 1], rows.dest[row + 1]};
      if (!from.empty() && !to.empty()) pieces.push_back({from, to});
    }
  }
  return pieces;
}

}  // namespace ui::render_detail
