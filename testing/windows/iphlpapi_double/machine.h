// The machine the test-only iphlpapi.dll plays: its forward table, adapters and DNS servers,
// kept in a text file that the test names (KESTRO_IPHELPER_TABLE) so that every process of a
// test sees and changes the same table. One record a line, fields apart by one space:
//   route DEST MASK POLICY NEXTHOP IFINDEX TYPE PROTO AGE NEXTHOPAS METRIC1 .. METRIC5
//   adapter INDEX TYPE MAC ADDRESSES GATEWAY NAME DESCRIPTION
//   dns ADDRESS
// Addresses are dotted; MAC is hexadecimal pairs joined by "-" ("-" for none); ADDRESSES is
// ADDRESS/MASK pairs joined by "," ("-" for none); GATEWAY "-" for none; the description is
// the rest of the line (ANSI). The test programs share this with the DLL, to set a machine up
// and read back what the code under test did to it.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace iphlpapi_double {

inline constexpr const char* kTableVariable = "KESTRO_IPHELPER_TABLE";

struct AdapterAddress {
  std::string address;  // dotted
  std::string mask;
};

struct Adapter {
  DWORD index = 0;
  UINT type = MIB_IF_TYPE_ETHERNET;
  std::vector<BYTE> hardwareAddress;
  std::vector<AdapterAddress> addresses;
  std::string gateway;  // dotted, empty for none
  std::string name;
  std::string description;
};

struct Machine {
  std::vector<MIB_IPFORWARDROW> routes;
  std::vector<Adapter> adapters;
  std::vector<std::string> dnsServers;  // dotted
};

// The machine a file's text describes; nothing when a line does not read (a test's mistake
// shows instead of an emptier machine).
std::optional<Machine> Parse(std::string_view text);
std::string Format(const Machine& machine);

// A route line's row, for tests that set a table up or look for a row (addresses dotted,
// the other fields as the system's row holds them).
MIB_IPFORWARDROW Row(const char* destination, const char* mask, const char* nextHop, DWORD interfaceIndex,
                     DWORD metric1 = 0, DWORD protocol = MIB_IPPROTO_NETMGMT);

}  // namespace iphlpapi_double
