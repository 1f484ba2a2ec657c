// A test-only iphlpapi.dll: the IP Helper routines the platform layer calls, over a machine
// kept in the file KESTRO_IPHELPER_TABLE names (machine.h), so that route changes, which
// Wine's own iphlpapi accepts and forgets, can be tested, across processes too. A test
// program finds it beside itself when WINEDLLOVERRIDES says "iphlpapi=n"; without that Wine
// keeps its own. Answers follow the system's documented ones: a route add wants protocol 3
// (MIB_IPPROTO_NETMGMT), a prefix mask, a destination inside it and an interface that
// exists; an add of a route already there answers 5010, a delete of a missing one 1168;
// lists too large for the caller's buffer answer the size they need. No table named, or one
// that does not read: every call fails with ERROR_GEN_FAILURE.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "machine.h"

namespace {

using iphlpapi_double::Machine;

// Every process of a test changes the one file in turn.
class MachineLock {
 public:
  MachineLock() : mutex_(::CreateMutexA(nullptr, FALSE, "Local\\kestro-iphlpapi-double")) {
    if (mutex_ != nullptr) ::WaitForSingleObject(mutex_, INFINITE);
  }
  ~MachineLock() {
    if (mutex_ == nullptr) return;
    ::ReleaseMutex(mutex_);
    ::CloseHandle(mutex_);
  }
  MachineLock(const MachineLock&) = delete;
  MachineLock& operator=(const MachineLock&) = delete;

 private:
  HANDLE mutex_;
};

std::string TablePath() {
  char path[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableA(iphlpapi_double::kTableVariable, path, sizeof path);
  return length == 0 || length >= sizeof path ? std::string() : std::string(path, length);
}

std::optional<Machine> Load() {
  const std::string path = TablePath();
  if (path.empty()) return std::nullopt;
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) text.append(chunk, read);
  ::CloseHandle(file);
  return iphlpapi_double::Parse(text);
}

bool Store(const Machine& machine) {
  HANDLE file = ::CreateFileA(TablePath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const std::string text = iphlpapi_double::Format(machine);
  DWORD written = 0;
  const bool whole = ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                     written == text.size();
  ::CloseHandle(file);
  return whole;
}

DWORD HostOrder(DWORD address) { return ::ntohl(address); }

bool IsPrefixMask(DWORD mask) {
  const DWORD host = HostOrder(mask);
  return (~host & (~host + 1)) == 0;  // the clear bits are all at the end
}

int PrefixLength(DWORD mask) { return __builtin_popcount(mask); }

bool SameRoute(const MIB_IPFORWARDROW& a, const MIB_IPFORWARDROW& b) {
  return a.dwForwardDest == b.dwForwardDest && a.dwForwardMask == b.dwForwardMask &&
         a.dwForwardNextHop == b.dwForwardNextHop && a.dwForwardIfIndex == b.dwForwardIfIndex;
}

bool HasInterface(const Machine& machine, DWORD index) {
  return std::any_of(machine.adapters.begin(), machine.adapters.end(),
                     [&](const iphlpapi_double::Adapter& adapter) { return adapter.index == index; });
}

void CopyText(char* field, std::size_t size, const std::string& text) {
  const std::size_t length = std::min(text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void CopyAddress(IP_ADDR_STRING& entry, const std::string& address, const std::string& mask) {
  CopyText(entry.IpAddress.String, sizeof entry.IpAddress.String, address.empty() ? "0.0.0.0" : address);
  CopyText(entry.IpMask.String, sizeof entry.IpMask.String, mask.empty() ? "0.0.0.0" : mask);
}

// A list of the system's: its first entry in the record, the further ones taken from
// `extra` (the room after the records), each linked to the next.
void Chain(IP_ADDR_STRING& first, IP_ADDR_STRING*& extra, const std::vector<iphlpapi_double::AdapterAddress>& items) {
  IP_ADDR_STRING* last = nullptr;
  for (const iphlpapi_double::AdapterAddress& item : items) {
    IP_ADDR_STRING* entry = last == nullptr ? &first : extra++;
    if (last != nullptr) last->Next = entry;
    CopyAddress(*entry, item.address, item.mask);
    last = entry;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI GetIpForwardTable(PMIB_IPFORWARDTABLE table, PULONG size, BOOL order) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  MachineLock lock;
  std::optional<Machine> machine = Load();
  if (!machine) return ERROR_GEN_FAILURE;
  if (machine->routes.empty()) return ERROR_NO_DATA;
  const ULONG needed = offsetof(MIB_IPFORWARDTABLE, table) + machine->routes.size() * sizeof(MIB_IPFORWARDROW);
  if (table == nullptr || *size < needed) {
    *size = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  if (order) {
    std::stable_sort(machine->routes.begin(), machine->routes.end(),
                     [](const MIB_IPFORWARDROW& a, const MIB_IPFORWARDROW& b) {
                       return HostOrder(a.dwForwardDest) < HostOrder(b.dwForwardDest);
                     });
  }
  table->dwNumEntries = static_cast<DWORD>(machine->routes.size());
  std::copy(machine->routes.begin(), machine->routes.end(), table->table);
  return NO_ERROR;
}

__declspec(dllexport) DWORD WINAPI CreateIpForwardEntry(PMIB_IPFORWARDROW route) {
  if (route == nullptr || route->dwForwardProto != MIB_IPPROTO_NETMGMT || !IsPrefixMask(route->dwForwardMask) ||
      (route->dwForwardDest & ~route->dwForwardMask) != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  MachineLock lock;
  std::optional<Machine> machine = Load();
  if (!machine) return ERROR_GEN_FAILURE;
  if (!HasInterface(*machine, route->dwForwardIfIndex)) return ERROR_NOT_FOUND;
  for (const MIB_IPFORWARDROW& row : machine->routes) {
    if (SameRoute(row, *route)) return ERROR_OBJECT_ALREADY_EXISTS;
  }
  machine->routes.push_back(*route);
  return Store(*machine) ? NO_ERROR : ERROR_GEN_FAILURE;
}

__declspec(dllexport) DWORD WINAPI DeleteIpForwardEntry(PMIB_IPFORWARDROW route) {
  if (route == nullptr) return ERROR_INVALID_PARAMETER;
  MachineLock lock;
  std::optional<Machine> machine = Load();
  if (!machine) return ERROR_GEN_FAILURE;
  auto found = std::find_if(machine->routes.begin(), machine->routes.end(),
                            [&](const MIB_IPFORWARDROW& row) { return SameRoute(row, *route); });
  if (found == machine->routes.end()) return ERROR_NOT_FOUND;
  machine->routes.erase(found);
  return Store(*machine) ? NO_ERROR : ERROR_GEN_FAILURE;
}

// An address of an adapter is reached through that adapter; any other through the route
// with the longest prefix that holds it, the lower first metric among equals. With no such
// route the answer is Wine's own routine's, ERROR_CAN_NOT_COMPLETE.
__declspec(dllexport) DWORD WINAPI GetBestInterface(IPAddr address, PDWORD index) {
  if (index == nullptr) return ERROR_INVALID_PARAMETER;
  MachineLock lock;
  std::optional<Machine> machine = Load();
  if (!machine) return ERROR_GEN_FAILURE;
  for (const iphlpapi_double::Adapter& adapter : machine->adapters) {
    for (const iphlpapi_double::AdapterAddress& own : adapter.addresses) {
      if (::inet_addr(own.address.c_str()) == address) {
        *index = adapter.index;
        return NO_ERROR;
      }
    }
  }
  const MIB_IPFORWARDROW* best = nullptr;
  for (const MIB_IPFORWARDROW& row : machine->routes) {
    if ((address & row.dwForwardMask) != row.dwForwardDest) continue;
    if (best == nullptr || PrefixLength(row.dwForwardMask) > PrefixLength(best->dwForwardMask) ||
        (PrefixLength(row.dwForwardMask) == PrefixLength(best->dwForwardMask) &&
         row.dwForwardMetric1 < best->dwForwardMetric1)) {
      best = &row;
    }
  }
  if (best == nullptr) return ERROR_CAN_NOT_COMPLETE;
  *index = best->dwForwardIfIndex;
  return NO_ERROR;
}

// The adapters, their records first and the further addresses' entries after them, in one
// buffer as the system fills it.
__declspec(dllexport) DWORD WINAPI GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  MachineLock lock;
  std::optional<Machine> machine = Load();
  if (!machine) return ERROR_GEN_FAILURE;
  if (machine->adapters.empty()) return ERROR_NO_DATA;
  std::size_t further = 0;
  for (const iphlpapi_double::Adapter& adapter : machine->adapters) {
    if (adapter.addresses.size() > 1) further += adapter.addresses.size() - 1;
  }
  const ULONG needed = machine->adapters.size() * sizeof(IP_ADAPTER_INFO) + further * sizeof(IP_ADDR_STRING);
  if (info == nullptr || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(info, 0, needed);
  auto* extra = reinterpret_cast<IP_ADDR_STRING*>(info + machine->adapters.size());
  for (std::size_t i = 0; i < machine->adapters.size(); ++i) {
    const iphlpapi_double::Adapter& adapter = machine->adapters[i];
    IP_ADAPTER_INFO& record = info[i];
    record.Next = i + 1 < machine->adapters.size() ? &info[i + 1] : nullptr;
    record.ComboIndex = adapter.index;
    record.Index = adapter.index;
    record.Type = adapter.type;
    CopyText(record.AdapterName, sizeof record.AdapterName, adapter.name);
    CopyText(record.Description, sizeof record.Description, adapter.description);
    record.AddressLength = static_cast<UINT>(adapter.hardwareAddress.size());
    std::copy(adapter.hardwareAddress.begin(), adapter.hardwareAddress.end(), record.Address);
    std::vector<iphlpapi_double::AdapterAddress> addresses = adapter.addresses;
    if (addresses.empty()) addresses.push_back({});  // the system's 0.0.0.0
    Chain(record.IpAddressList, extra, addresses);
    CopyAddress(record.GatewayList, adapter.gateway, adapter.gateway.empty() ? "" : "255.255.255.255");
  }
  return NO_ERROR;
}

__declspec(dllexport) DWORD WINAPI GetNetworkParams(PFIXED_INFO info, PULONG size) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  MachineLock lock;
  std::optional<Machine> machine = Load();
  if (!machine) return ERROR_GEN_FAILURE;
  const std::size_t servers = machine->dnsServers.size();
  const ULONG needed = sizeof(FIXED_INFO) + (servers > 1 ? servers - 1 : 0) * sizeof(IP_ADDR_STRING);
  if (info == nullptr || *size < needed) {
    *size = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memset(info, 0, needed);
  CopyText(info->HostName, sizeof info->HostName, "kestro-test");
  info->NodeType = BROADCAST_NODETYPE;
  auto* extra = reinterpret_cast<IP_ADDR_STRING*>(info + 1);
  std::vector<iphlpapi_double::AdapterAddress> addresses;
  for (const std::string& server : machine->dnsServers) addresses.push_back({server, "255.255.255.255"});
  if (!addresses.empty()) Chain(info->DnsServerList, extra, addresses);
  info->CurrentDnsServer = servers > 0 ? &info->DnsServerList : nullptr;
  return NO_ERROR;
}

}  // extern "C"
