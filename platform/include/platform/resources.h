// The running program's own resources: byte blocks carried inside its file, addressed by a
// type ("XML", "PNG", "ZIP", ...) and a number, as the program's build lists them.
#pragma once

#include <optional>
#include <string_view>

namespace platform::resources {

// The bytes of resource `id` of `type` (type compared without regard to ASCII case);
// nothing when the program carries no such resource. The bytes live as long as the process.
// Any thread.
std::optional<std::string_view> Find(std::string_view type, int id);

}  // namespace platform::resources
