// GDK key values as the system's virtual-key numbers (ui::Key and the letters and digits).
#pragma once

#include <cstdint>

namespace ui::gtk_backend {

// The virtual-key number of GDK key value `keyval`; 0 for keys the framework has no number
// for.
int VirtualKeyOf(std::uint32_t keyval);

}  // namespace ui::gtk_backend
