#include "win32/win32_backend.h"
#include "window/desktop_backend.h"

namespace ui {

// The system always has a desktop: the Win32 backend serves unless KESTRO_UI=headless.
std::unique_ptr<Backend> CreateDesktopBackend(std::string_view) { return win32_backend::Create(); }

}  // namespace ui
