// What a window is expected to show, as a spot of its skin named on kestro-snap's command
// line, and how a shot of the screen is compared with what the skin paints there.
//   NAME          the control as the skin paints it
//   NAME=TEXT     the control as the skin paints it showing TEXT
//   NAME:row      the list NAME with a row in it: its first row's strip (as high as a header)
//                 is not as the skin paints the list empty
//   NAME:rows     the list NAME with rows in it: below its header it is not as the skin
//                 paints it empty (for lists whose rows are higher than a header, and
//                 nothing covers while they load)
#pragma once

#include <optional>
#include <string>

#include "picture.h"
#include "screen.h"
#include "skin_painting.h"

namespace snap {

struct Spot {
  enum class Rows { kNone, kFirst, kAll };
  std::string control;
  std::optional<std::string> text;
  Rows rows = Rows::kNone;
};

// Nothing for an empty name.
std::optional<Spot> ParseSpot(const std::string& argument);

// True when `shot` shows `patch` where its window stands: every channel of every pixel within
// 2 of the painting's (the same renderer; only rounding may differ).
bool Shows(const Shot& shot, const Patch& patch);
// True when `shot` shows something else than `patch` there: a few pixels (more than a stray
// edge) beyond that tolerance.
bool ShowsOtherThan(const Shot& shot, const Patch& patch);
// True when two pictures differ as ShowsOtherThan tells, or in size.
bool Differ(const Picture& one, const Picture& other);

}  // namespace snap
