#include <cstdlib>

#include "gtk/gtk_backend.h"
#include "window/desktop_backend.h"

namespace ui {

// GTK serves when KESTRO_UI=gtk asks for it or a display is reachable (GTK opens it).
std::unique_ptr<Backend> CreateDesktopBackend(std::string_view wanted) {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool display = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
  if (wanted != "gtk" && !display) return nullptr;
  return gtk_backend::Create();
}

}  // namespace ui
