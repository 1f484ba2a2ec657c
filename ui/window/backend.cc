#include "ui/backend.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "ui/headless.h"
#include "window/desktop_backend.h"

namespace ui {

namespace {

// KESTRO_UI=headless forces the headless backend; otherwise the host's desktop serves when
// it can, and headless when it cannot.
Backend* ChooseBackend() {
  const char* choice = std::getenv("KESTRO_UI");
  const std::string_view wanted = choice != nullptr ? choice : "";
  if (wanted == "headless") return new HeadlessBackend();
  if (std::unique_ptr<Backend> desktop = CreateDesktopBackend(wanted)) return desktop.release();
  return new HeadlessBackend();
}

}  // namespace

Backend& CurrentBackend() {
  // Never destroyed: windows and loops of other threads may outlive static destruction.
  static Backend* const backend = ChooseBackend();
  return *backend;
}

}  // namespace ui
