// What every host's profile files agree on: how a value reads as a number, what a write
// refuses, and the plain write as the conditional one that always wants to.
#pragma once

#include <string_view>

namespace platform::profile {

// The number at the start of a value: blanks, then digits; a negative number or a value
// without digits reads as 0, as the system's routine answers for them.
int LeadingNumber(std::string_view value);

// A section, key or value holding a line break would make lines of its own in the file.
inline bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace platform::profile
