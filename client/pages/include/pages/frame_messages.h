// Messages the home frame serves for the rest of the program.
#pragma once

#include <cstdint>

#include "ui/messages.h"

namespace core {

// Posted to the home frame: the tray menu's "切换用户", from any window.
inline constexpr std::uint32_t kSwitchUserMessage = ui::msg::kUser + 130;
// Posted to the home frame: the tray menu's "退出", from any window.
inline constexpr std::uint32_t kQuitMessage = ui::msg::kUser + 131;
// Posted to the home frame by the login window once its first frame is on the screen (and by
// the start-up's machine duties when they have waited for that in vain): the start-up work
// that first frame does not need follows then, the login's hidden drawer and the
// notification-area icon (adding it waits on the desktop shell's answer).
inline constexpr std::uint32_t kLoginShownMessage = ui::msg::kUser + 132;

}  // namespace core
