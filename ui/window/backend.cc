#include "ui/backend.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "gtk/gtk_backend.h"
#include "ui/headless.h"

namespace ui {

namespace {

// KESTRO_UI=headless or =gtk forces the choice; otherwise the desktop serves when a display
// is reachable (GTK opens it), and headless when none is.
Backend* ChooseBackend() {
  const char* choice = std::getenv("KESTRO_UI");
  const std::string_view wanted = choice != nullptr ? choice : "";
  if (wanted == "headless") return new HeadlessBackend();
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool display = (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
  if (wanted == "gtk" || display) {
    if (std::unique_ptr<Backend> desktop = gtk_backend::Create()) return desktop.release();
  }
  return new HeadlessBackend();
}

}  // namespace

Backend& CurrentBackend() {
  // Never destroyed: windows and loops of other threads may outlive static destruction.
  static Backend* const backend = ChooseBackend();
  return *backend;
}

}  // namespace ui
