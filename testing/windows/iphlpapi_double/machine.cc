/*
 * Turns the text form of a machine into a Machine and back. Parse takes the text line by line,
 * picks a reader by the first word and lets that reader take the remaining fields; Format writes
 * the fields in the order the readers expect, so the two must be changed together. Route addresses
 * are held as binary values in network byte order, while adapter and DNS addresses stay text and
 * are not checked here. Row builds a route directly, without going through text.
 */
#include "machine.h"

#include <cstdio>
#include <sstream>

namespace iphlpapi_double {
namespace {

// inet_addr's own answer for text that does not read.
constexpr DWORD kUnreadable = INADDR_NONE;

bool ReadAddress(const std::string& text, DWORD& address) {
  address = ::inet_addr(text.c_str());
  return address != kUnreadable || text == "255.255.255.255";
}

std::string Dotted(DWORD address) {
  in_addr value{};
  value.s_addr = address;
  // inet_ntoa reuses one buffer per thread. Returning a std::string copies the text out, so Format
  // can call this several times in one expression.
  return ::inet_ntoa(value);
}

bool ReadRoute(std::istringstream& fields, MIB_IPFORWARDROW& row) {
  std::string destination, mask, nextHop;
  fields >> destination >> mask >> row.dwForwardPolicy >> nextHop >> row.dwForwardIfIndex >> row.dwForwardType >>
      row.dwForwardProto >> row.dwForwardAge >> row.dwForwardNextHopAS >> row.dwForwardMetric1 >>
      row.dwForwardMetric2 >> row.dwForwardMetric3 >> row.dwForwardMetric4 >> row.dwForwardMetric5;
  // One check is enough for the whole chain, because after a failed extraction the later ones do
  // nothing.
  return !fields.fail() && ReadAddress(destination, row.dwForwardDest) && ReadAddress(mask, row.dwForwardMask) &&
         ReadAddress(nextHop, row.dwForwardNextHop);
}

bool ReadHardwareAddress(const std::string& text, std::vector<BYTE>& bytes) {
  if (text == "-") return true;
  // Each step covers two digits and the separator: "00-1A-2B" is read at 0, 3 and 6. The length
  // limit also keeps GetAdaptersInfo's copy within the fixed array of its record.
  for (std::size_t at = 0; at < text.size(); at += 3) {
    unsigned value = 0;
    if (std::sscanf(text.c_str() + at, "%2x", &value) != 1 || bytes.size() == MAX_ADAPTER_ADDRESS_LENGTH) return false;
    bytes.push_back(static_cast<BYTE>(value));
  }
  return true;
}

bool ReadAddresses(const std::string& text, std::vector<AdapterAddress>& addresses) {
  if (text == "-") return true;
  std::istringstream pairs(text);
  for (std::string pair; std::getline(pairs, pair, ',');) {
    const std::size_t slash = pair.find('/');
    if (slash == std::string::npos) return false;
    addresses.push_back({pair.substr(0, slash), pair.substr(slash + 1)});
  }
  return true;
}

bool ReadAdapter(std::istringstream& fields, Adapter& adapter) {
  std::string hardware, addresses;
  fields >> adapter.index >> adapter.type >> hardware >> addresses >> adapter.gateway >> adapter.name;
  if (fields.fail() || !ReadHardwareAddress(hardware, adapter.hardwareAddress) ||
      !ReadAddresses(addresses, adapter.addresses)) {
    return false;
  }
  if (adapter.gateway == "-") adapter.gateway.clear();
  // The name ends at a space, so it cannot contain one, while the description can. A line that
  // stops after the name still reads, with an empty description.
  fields.get();  // the space before the description
  std::getline(fields, adapter.description);
  return true;
}

}  // namespace

std::optional<Machine> Parse(std::string_view text) {
  Machine machine;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    // Without this, a file with CRLF line ends would leave the '\r' in an adapter's description.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    // Stays false for an unknown first word, which then fails the whole text just as a bad field
    // does. Empty text is no failure: it gives a machine with nothing in it.
    bool read = false;
    if (kind == "route") {
      MIB_IPFORWARDROW row{};
      read = ReadRoute(fields, row);
      machine.routes.push_back(row);
    } else if (kind == "adapter") {
      Adapter adapter;
      read = ReadAdapter(fields, adapter);
      machine.adapters.push_back(adapter);
    } else if (kind == "dns") {
      std::string server;
      fields >> server;
      read = !fields.fail();
      machine.dnsServers.push_back(server);
    }
    if (!read) return std::nullopt;
  }
  return machine;
}

std::string Format(const Machine& machine) {
  std::ostringstream text;
  for (const MIB_IPFORWARDROW& row : machine.routes) {
    text << "route " << Dotted(row.dwForwardDest) << ' ' << Dotted(row.dwForwardMask) << ' ' << row.dwForwardPolicy
         << ' ' << Dotted(row.dwForwardNextHop) << ' ' << row.dwForwardIfIndex << ' ' << row.dwForwardType << ' '
         << row.dwForwardProto << ' ' << row.dwForwardAge << ' ' << row.dwForwardNextHopAS << ' '
         << row.dwForwardMetric1 << ' ' << row.dwForwardMetric2 << ' ' << row.dwForwardMetric3 << ' '
         << row.dwForwardMetric4 << ' ' << row.dwForwardMetric5 << '\n';
  }
  for (const Adapter& adapter : machine.adapters) {
    text << "adapter " << adapter.index << ' ' << adapter.type << ' ';
    // An empty field needs its "-", since the readers split at spaces and would otherwise take the
    // next field in its place.
    if (adapter.hardwareAddress.empty()) text << '-';
    for (std::size_t i = 0; i < adapter.hardwareAddress.size(); ++i) {
      // Room for the separator, two digits and the closing null.
      char pair[4];
      std::snprintf(pair, sizeof pair, "%s%02X", i == 0 ? "" : "-", adapter.hardwareAddress[i]);
      text << pair;
    }
    text << ' ';
    if (adapter.addresses.empty()) text << '-';
    for (std::size_t i = 0; i < adapter.addresses.size(); ++i) {
      text << (i == 0 ? "" : ",") << adapter.addresses[i].address << '/' << adapter.addresses[i].mask;
    }
    text << ' ' << (adapter.gateway.empty() ? "-" : adapter.gateway) << ' ' << adapter.name << ' '
         << adapter.description << '\n';
  }
  for (const std::string& server : machine.dnsServers) text << "dns " << server << '\n';
  return text.str();
}

MIB_IPFORWARDROW Row(const char* destination, const char* mask, const char* nextHop, DWORD interfaceIndex,
                     DWORD metric1, DWORD protocol) {
  MIB_IPFORWARDROW row{};
  row.dwForwardDest = ::inet_addr(destination);
  row.dwForwardMask = ::inet_addr(mask);
  row.dwForwardNextHop = ::inet_addr(nextHop);
  row.dwForwardIfIndex = interfaceIndex;
  row.dwForwardType = MIB_IPROUTE_TYPE_INDIRECT;
  row.dwForwardProto = protocol;
  row.dwForwardMetric1 = metric1;
  // All bits set is the system's mark for an unused metric. The policy, age and next hop AS stay
  // zero.
  row.dwForwardMetric2 = row.dwForwardMetric3 = row.dwForwardMetric4 = row.dwForwardMetric5 = 0xFFFFFFFF;
  return row;
}

}  // namespace iphlpapi_double
