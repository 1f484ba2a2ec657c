// The IPv4 routing table and the network adapters, as the system's route management sees
// them. Addresses are IPv4 numbers in host byte order (1.2.3.4 is 0x01020304). Results are
// the system's error numbers: 0 success, 5 no rights, 87 a malformed row, 1168 (element not
// found) when no route leads to an address or a route to delete is missing, 5010 (object
// exists) for a route already there; on Windows each answer is IP Helper's own. On
// Linux each thread keeps its own netlink socket, which stays in the network namespace the
// thread was in at its first call.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// kOwnRouteProtocol, the number the engine adds its routes with, and kOwnRouteProtocolMarks,
// whether the host's table tells the engine's routes by it: per host.
#include "platform/own_routes.h"

namespace platform::iphelper {

inline constexpr long kSuccess = 0;
inline constexpr long kNotFound = 1168;
inline constexpr long kRouteExists = 5010;

inline constexpr std::uint32_t kRouteTypeDirect = 3;
inline constexpr std::uint32_t kRouteTypeIndirect = 4;
inline constexpr std::uint32_t kProtocolLocal = 2;     // made by the system itself
inline constexpr std::uint32_t kProtocolNetMgmt = 3;   // added by a program
inline constexpr std::uint32_t kMetricUnused = 0xFFFFFFFF;

// One row of the forward table.
struct ForwardRow {
  std::uint32_t destination = 0;
  std::uint32_t mask = 0;
  std::uint32_t nextHop = 0;  // for a route straight onto a link: the interface's own address
  std::uint32_t interfaceIndex = 0;
  std::uint32_t type = kRouteTypeIndirect;
  std::uint32_t protocol = kProtocolNetMgmt;
  std::array<std::uint32_t, 5> metrics{0, kMetricUnused, kMetricUnused, kMetricUnused, kMetricUnused};
};

// Adapter type codes.
inline constexpr std::uint32_t kAdapterOther = 1;
inline constexpr std::uint32_t kAdapterEthernet = 6;
inline constexpr std::uint32_t kAdapterTokenRing = 9;
inline constexpr std::uint32_t kAdapterFddi = 15;
inline constexpr std::uint32_t kAdapterPpp = 23;
inline constexpr std::uint32_t kAdapterLoopback = 24;
inline constexpr std::uint32_t kAdapterSlip = 28;

struct AdapterAddress {
  std::uint32_t address = 0;
  std::uint32_t mask = 0;
};

struct Adapter {
  std::string name;         // the host's interface name
  std::string description;  // the dial-up entry for an interface a dialer brought up, else
                            // the interface's alias, else its name (ANSI)
  std::uint32_t type = kAdapterOther;
  std::uint32_t interfaceIndex = 0;
  std::vector<unsigned char> hardwareAddress;
  std::vector<AdapterAddress> addresses;  // IPv4 only, in the order the host lists them
  std::uint32_t gateway = 0;              // the first gateway of a route through it, or 0
};

// The address, mask and gateway of the first ethernet adapter that has an IPv4 address.
struct EthernetConfiguration {
  std::uint32_t address = 0;
  std::uint32_t mask = 0;
  std::uint32_t gateway = 0;
};

// The routing table and adapters of the host (or a fake of them in tests). Every call
// reads or changes the live state; calls are safe from any thread.
class IpHelper {
 public:
  virtual ~IpHelper() = default;

  // The IPv4 routes of the main table, sorted by destination, then mask, then next hop.
  virtual long GetForwardTable(std::vector<ForwardRow>& rows) = 0;

  // Adds the route. A next hop that is an address of the interface itself (the own address
  // of a point-to-point tunnel) makes a route straight through that interface.
  virtual long CreateForwardEntry(const ForwardRow& row) = 0;

  // Deletes the route that matches the row's destination, mask, next hop and interface.
  virtual long DeleteForwardEntry(const ForwardRow& row) = 0;

  // The interface the host would send a packet for `address` through; kNotFound when no
  // route leads there.
  virtual long GetBestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) = 0;

  // Every adapter with its IPv4 addresses, in interface order.
  virtual long GetAdapters(std::vector<Adapter>& adapters) = 0;

  // The host's DNS servers in the order it uses them (IPv4 only). Behind a local stub
  // resolver (systemd-resolved's 127.0.0.53) they are the upstream servers of the link the
  // default route leaves through, then the resolver's global ones.
  virtual long GetDnsServers(std::vector<std::uint32_t>& servers) = 0;

  // kNotFound when there is no ethernet adapter with an address.
  virtual long GetEthernetConfiguration(EthernetConfiguration& configuration) = 0;
};

// The host's own, for the life of the process.
IpHelper& HostIpHelper();

// Dotted text of an address ("1.2.3.4") and back; an unreadable text reads as 0xFFFFFFFF,
// as the system's inet_addr answers.
std::string ToDotted(std::uint32_t address);
std::uint32_t FromDotted(std::string_view text);

}  // namespace platform::iphelper
