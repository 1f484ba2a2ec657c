#include "ui/backend.h"

#include <cstdlib>
#include <string_view>

#include "ui/headless.h"

namespace ui {

namespace {

bool WantsHeadless() {
  const char* choice = std::getenv("KESTRO_UI");
  if (choice != nullptr && std::string_view(choice) == "headless") return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
}

Backend* ChooseBackend() {
  if (WantsHeadless()) return new HeadlessBackend();
  // No desktop backend is built yet: a reachable display is served headless as well.
  return new HeadlessBackend();
}

}  // namespace

Backend& CurrentBackend() {
  // Never destroyed: windows and loops of other threads may outlive static destruction.
  static Backend* const backend = ChooseBackend();
  return *backend;
}

}  // namespace ui
