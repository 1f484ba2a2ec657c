// The process's backend on Windows: the desktop's, or the headless one when KESTRO_UI=headless
// (tests that inject their input).
#include <cstdlib>
#include <string_view>

#include "ui/backend.h"
#include "ui/headless.h"
#include "win32/win32_backend.h"

namespace ui {

namespace {

Backend* ChooseBackend() {
  const char* choice = std::getenv("KESTRO_UI");
  if (choice != nullptr && std::string_view(choice) == "headless") return new HeadlessBackend();
  return win32_backend::Create().release();
}

}  // namespace

Backend& CurrentBackend() {
  // Never destroyed: windows and loops of other threads may outlive static destruction.
  static Backend* const backend = ChooseBackend();
  return *backend;
}

}  // namespace ui
