// The names of the accounts that signed in on this machine, newest first.
#pragma once

#include <string_view>

#include "core/user_settings.h"

namespace core {

// Moves `account` to the front of the stored history (adding it when new). The oldest names
// are dropped when the history would no longer fit the enciphered framing.
void RememberAccount(const UserSettings& settings, std::string_view account);

// Empties the history and deletes the settings file with every remembered password,
// option, preference and game library.
void ClearAccountHistory(const UserSettings& settings);

}  // namespace core
