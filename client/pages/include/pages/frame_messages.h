// Messages the home frame serves for the rest of the program.
#pragma once

#include <cstdint>

#include "ui/messages.h"

namespace core {

// Posted to the home frame: the tray menu's "切换用户", from any window.
inline constexpr std::uint32_t kSwitchUserMessage = ui::msg::kUser + 130;
// Posted to the home frame: the tray menu's "退出", from any window.
inline constexpr std::uint32_t kQuitMessage = ui::msg::kUser + 131;

}  // namespace core
