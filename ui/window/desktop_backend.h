// The host's desktop backend, as the build links it for the host (ui/<host>.cmake): the one
// place where the backend choice meets the host.
#pragma once

#include <memory>
#include <string_view>

#include "ui/backend.h"

namespace ui {

// The desktop backend when it can serve, given `wanted`, the KESTRO_UI setting ("" when
// unset; never "headless"); null sends the process to the headless backend. Called once, on
// the thread that chooses the backend.
std::unique_ptr<Backend> CreateDesktopBackend(std::string_view wanted);

}  // namespace ui
