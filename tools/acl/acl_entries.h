// What the address-list tool accepts as an entry of a list it enciphers.
#pragma once

#include <string>
#include <string_view>

namespace acl_tool {

// Why `line` cannot go into a list, or empty when it can. A range entry of the carrier list
// ("a.b.c.d/PP" and one further character) must give its prefix length as two digits: its
// reader takes the two characters before the last one as the prefix, so "1.0.0.0/8;" would
// read as prefix 0 and hold every address. Route-list lines ("a.b.c.d m.m.m.m") and carrier
// entries carry no "/" and pass.
std::string EntryFault(std::string_view line);

}  // namespace acl_tool
