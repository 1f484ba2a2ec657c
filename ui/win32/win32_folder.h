// The system's folder picker (SHBrowseForFolderW), on a thread of its own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "win32/win32_api.h"

namespace ui::win32_backend {

// Shows the picker titled `title` (ANSI) over `owner` (may be null) and returns at once;
// `done` gets the chosen folder (ANSI) or nothing, once, on the picker's thread.
void BrowseForFolder(HWND owner, std::string_view title, std::function<void(std::optional<std::string>)> done);

}  // namespace ui::win32_backend
