// The waiter of a UI loop on Win32: it sleeps on an event and the thread's message queue
// together and dispatches the thread's window messages as they come.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui::win32_backend {

std::unique_ptr<LoopWaiter> CreateMessageWaiter();

}  // namespace ui::win32_backend
