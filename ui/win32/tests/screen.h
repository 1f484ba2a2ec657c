// What the Win32 backend's tests share: whether Wine has a display, the screen's pixels as
// the desktop's GDI reads them, and waiting for a state while the thread's messages run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/geometry.h"

namespace win32_testing {

// True when Wine shows windows on an X display (the Windows test run starts an Xvfb).
bool HasDisplay();
inline constexpr const char* kNoDisplay = "no X display for Wine (DISPLAY unset): tools/windows-tests.sh gives one";

// The screen's pixel at `at` as 0xRRGGBB.
std::uint32_t ScreenPixel(ui::Point at);

// The first pixel of colour `rgb` (0xRRGGBB) in `area` of the screen, row by row; nothing
// when none has it.
std::optional<ui::Point> FindOnScreen(std::uint32_t rgb, const ui::Rect& area);

// Starts the host's xdotool with `arguments` against the display; false when it cannot
// start. Wine hands no end of a host program back, so callers wait for what it does.
bool Xdotool(const std::string& arguments);

// Dispatches the thread's messages until `done` answers true, at most `milliseconds`
// (real time); answers `done`'s last answer.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 10000);

}  // namespace win32_testing
