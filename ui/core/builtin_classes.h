// The registry entries of the classes ui/core defines: Control and the containers.
#pragma once

#include <optional>
#include <string_view>

#include "ui/control_registry.h"

namespace ui::core_detail {

// Lengths and offsets a skin may give are kept within ±kMaxExtent pixels, so layout sums over
// thousands of controls stay far from integer overflow.
inline constexpr int kMaxExtent = 32767;

inline int ClampExtent(int value) { return value < -kMaxExtent ? -kMaxExtent : value > kMaxExtent ? kMaxExtent : value; }
inline int ClampLength(int value) { return value < 0 ? 0 : value > kMaxExtent ? kMaxExtent : value; }
Rect ClampRect(const Rect& rect);

ControlClass ControlBaseClass();
ControlClass ContainerClass();
ControlClass VerticalLayoutClass();
ControlClass HorizontalLayoutClass();
ControlClass TabLayoutClass();

}  // namespace ui::core_detail
