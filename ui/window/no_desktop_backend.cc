#include "window/desktop_backend.h"

namespace ui {

// A host whose build has no desktop backend: every window is headless.
std::unique_ptr<Backend> CreateDesktopBackend(std::string_view) { return nullptr; }

}  // namespace ui
