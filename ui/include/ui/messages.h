// The window messages, hit-test answers, style flags and show commands of the system, under
// our own names and with the numbers the system gives them, so that windows, the product's
// window classes and posted messages (user + 121 = 1145 and so on) agree on every value.
//
// Parameters follow the system's packing: a pointer position travels in lParam as
// (y << 16) | (x & 0xFFFF), both signed 16-bit (see PackPoint / UnpackPoint).
#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace ui {

namespace msg {
inline constexpr std::uint32_t kCreate = 0x0001;
inline constexpr std::uint32_t kDestroy = 0x0002;
inline constexpr std::uint32_t kMove = 0x0003;
// wParam: kSizeRestored, kSizeMinimized or kSizeMaximized; lParam: the new client size packed
// like a point.
inline constexpr std::uint32_t kSize = 0x0005;
inline constexpr std::uint32_t kActivate = 0x0006;  // wParam 1 active, 0 inactive
inline constexpr std::uint32_t kSetFocus = 0x0007;
inline constexpr std::uint32_t kKillFocus = 0x0008;
inline constexpr std::uint32_t kClose = 0x0010;  // wParam: the close code
inline constexpr std::uint32_t kQuit = 0x0012;
inline constexpr std::uint32_t kShowWindow = 0x0018;  // wParam 1 shown, 0 hidden
inline constexpr std::uint32_t kGetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t kNcCalcSize = 0x0083;
inline constexpr std::uint32_t kNcHitTest = 0x0084;  // lParam: the point, window coordinates
inline constexpr std::uint32_t kNcPaint = 0x0085;
inline constexpr std::uint32_t kNcActivate = 0x0086;
inline constexpr std::uint32_t kNcRButtonUp = 0x00A5;
inline constexpr std::uint32_t kKeyDown = 0x0100;  // wParam: the virtual-key number (ui::Key)
// wParam: one ANSI character, its lead byte in bits 8-15 when it takes two bytes.
inline constexpr std::uint32_t kChar = 0x0102;
inline constexpr std::uint32_t kSysCommand = 0x0112;  // wParam: one of syscmd below
inline constexpr std::uint32_t kTimer = 0x0113;       // wParam: the timer id; lParam: its Control*
inline constexpr std::uint32_t kMouseMove = 0x0200;
inline constexpr std::uint32_t kLButtonDown = 0x0201;
inline constexpr std::uint32_t kLButtonUp = 0x0202;
inline constexpr std::uint32_t kLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kRButtonDown = 0x0204;
inline constexpr std::uint32_t kRButtonUp = 0x0205;
// wParam bits 16-31: the signed wheel delta (+120 a notch away from the user); lParam: the
// point, window coordinates.
inline constexpr std::uint32_t kMouseWheel = 0x020A;
inline constexpr std::uint32_t kUser = 0x0400;
// A notification-area icon's mouse message (ui/tray_icon.h): wParam the icon id, lParam the
// mouse message (kLButtonDown, kLButtonDblClk, kRButtonUp).
inline constexpr std::uint32_t kTrayIcon = kUser + 1;
// Posted to a window once, when its first painted frame is on the screen: what its first
// frame need not wait for can follow then.
inline constexpr std::uint32_t kFirstFrame = kUser + 2;
inline constexpr std::uint32_t kMenuClick = kUser + 121;
}  // namespace msg

namespace syscmd {
inline constexpr std::uintptr_t kMinimize = 0xF020;
inline constexpr std::uintptr_t kMaximize = 0xF030;
inline constexpr std::uintptr_t kClose = 0xF060;
inline constexpr std::uintptr_t kRestore = 0xF120;
}  // namespace syscmd

// The size message's wParam.
inline constexpr std::uintptr_t kSizeRestored = 0;
inline constexpr std::uintptr_t kSizeMinimized = 1;
inline constexpr std::uintptr_t kSizeMaximized = 2;

namespace hit {
inline constexpr int kNowhere = 0;
inline constexpr int kClient = 1;
inline constexpr int kCaption = 2;
inline constexpr int kLeft = 10;
inline constexpr int kRight = 11;
inline constexpr int kTop = 12;
inline constexpr int kTopLeft = 13;
inline constexpr int kTopRight = 14;
inline constexpr int kBottom = 15;
inline constexpr int kBottomLeft = 16;
inline constexpr int kBottomRight = 17;
}  // namespace hit

namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kClipSiblings = 0x04000000;
inline constexpr std::uint32_t kClipChildren = 0x02000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
}  // namespace style

namespace exstyle {
inline constexpr std::uint32_t kTopmost = 0x8;
inline constexpr std::uint32_t kToolWindow = 0x80;
inline constexpr std::uint32_t kWindowEdge = 0x100;
// Our own bit, unused by the system: a popup menu, which the host closes (activate 0) when
// the pointer is pressed outside it.
inline constexpr std::uint32_t kPopupMenu = 0x40000000;
}  // namespace exstyle

namespace show {
inline constexpr int kHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowNoActivate = 4;
inline constexpr int kShow = 5;
inline constexpr int kMinimize = 6;
inline constexpr int kRestore = 9;
}  // namespace show

namespace classstyle {
inline constexpr std::uint32_t kDoubleClicks = 0x8;
}  // namespace classstyle

// A point packed into a message parameter the way the system packs it.
inline std::intptr_t PackPoint(Point p) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y)) << 16) |
                                    static_cast<std::uint16_t>(p.x));
}
inline Point UnpackPoint(std::intptr_t packed) {
  const auto bits = static_cast<std::uint32_t>(packed);
  return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

}  // namespace ui
