// Icons from the skin's PNG files.
#pragma once

#include <string>

#include "win32/win32_api.h"

namespace ui::win32_backend {

// The icon of the PNG file at `hostPath` (ANSI), at the picture's own size; null when the
// file is missing or no PNG the system reads. The caller destroys it.
HICON LoadPngIcon(const std::string& hostPath);

}  // namespace ui::win32_backend
