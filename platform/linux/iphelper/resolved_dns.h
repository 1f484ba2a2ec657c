// The upstream DNS servers of a host whose resolver is systemd-resolved: /etc/resolv.conf
// then names only its local stub (127.0.0.53), and the servers the host really asks are
// known to resolved alone, per link. Asked over D-Bus (org.freedesktop.resolve1, on the
// system bus that $DBUS_SYSTEM_BUS_ADDRESS names, else the usual one).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::iphelper_host {

// One DNS server resolved knows: the link it serves (0 for the global ones) and its IPv4
// address in host byte order.
struct LinkServer {
  std::uint32_t interfaceIndex = 0;
  std::uint32_t address = 0;
};

// True when every server of a resolver configuration is a loopback address (a local stub
// such as resolved's), so that the servers it names are not the ones the host asks.
bool NamesOnlyALocalStub(const std::vector<std::uint32_t>& servers);

// resolved's IPv4 DNS servers, in its order; nothing when it does not answer within a
// second (not running, no system bus).
std::optional<std::vector<LinkServer>> AskResolved();

// The servers a physical link's traffic uses: those of the link `physicalIndex` (the one
// the default route leaves through), then the global ones; each once.
std::vector<std::uint32_t> UpstreamServers(const std::vector<LinkServer>& servers, std::uint32_t physicalIndex);

}  // namespace platform::iphelper_host
