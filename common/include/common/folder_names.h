// Names in folders compared as the system compares them, without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace common {

// `folder` + "\" + the entry of `folder` named `name` with its case as stored ("skin" finds
// "Skin"); `folder` + "\" + `name` when no entry matches.
std::string ChildPathIgnoringCase(std::string_view folder, std::string_view name);

}  // namespace common
