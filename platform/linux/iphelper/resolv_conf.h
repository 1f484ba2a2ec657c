// The host's DNS servers, as its resolver configuration lists them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::iphelper_host {

// The host's resolver configuration; `ip netns exec` puts a namespace's own over it.
inline constexpr const char* kResolvConfPath = "/etc/resolv.conf";

// The IPv4 servers of the `nameserver ADDRESS` lines of a resolv.conf text, in order, as
// the host's resolver reads them (the keyword at the start of a line; anything after the
// address is ignored). IPv6 servers and lines that name no dotted IPv4 address are passed over.
std::vector<std::uint32_t> NameServers(std::string_view text);

// The servers of the file at `path` (its first 64 KiB); none when it is missing or unreadable.
std::vector<std::uint32_t> ReadNameServers(const std::string& path);

}  // namespace platform::iphelper_host
