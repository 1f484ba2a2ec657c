#include "iphelper/adapters.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "iphelper/system_api.h"

namespace platform::iphelper_host {
namespace {

using iphelper::Adapter;

// A list can grow between the call that asks its size and the one that reads it.
constexpr int kReadTries = 4;

// The system's answer in a buffer: first one record's room, then the size it asks for
// (ERROR_BUFFER_OVERFLOW), as the system's own callers do.
template <typename Record, typename Call>
DWORD ReadInto(std::vector<unsigned char>& buffer, Call call) {
  buffer.assign(sizeof(Record), 0);
  DWORD result = ERROR_BUFFER_OVERFLOW;
  for (int tries = 0; tries < kReadTries && result == ERROR_BUFFER_OVERFLOW; ++tries) {
    ULONG size = static_cast<ULONG>(buffer.size());
    result = call(reinterpret_cast<Record*>(buffer.data()), &size);
    if (result == ERROR_BUFFER_OVERFLOW) buffer.assign(std::max<std::size_t>(size, buffer.size() * 2), 0);
  }
  return result;
}

// Records the system links inside the buffer it filled; a link that leads out of it ends
// the list.
template <typename Record>
bool Inside(const std::vector<unsigned char>& buffer, const Record* record) {
  const auto* at = reinterpret_cast<const unsigned char*>(record);
  return at >= buffer.data() && at <= buffer.data() + buffer.size() - sizeof(Record);
}

template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, ::strnlen(field, N));
}

// A dotted address of the system's lists; 0.0.0.0 and text that does not read are none.
std::uint32_t Address(const IP_ADDRESS_STRING& text) {
  const std::uint32_t address = iphelper::FromDotted(Text(text.String));
  return address == 0xFFFFFFFF ? 0 : address;
}

Adapter LayerAdapter(const std::vector<unsigned char>& buffer, const IP_ADAPTER_INFO& info) {
  Adapter adapter;
  adapter.name = Text(info.AdapterName);
  adapter.description = Text(info.Description);
  adapter.type = info.Type;
  adapter.interfaceIndex = info.Index;
  const std::size_t length = std::min<std::size_t>(info.AddressLength, sizeof info.Address);
  adapter.hardwareAddress.assign(info.Address, info.Address + length);
  for (const IP_ADDR_STRING* entry = &info.IpAddressList; entry != nullptr;
       entry = Inside(buffer, entry->Next) ? entry->Next : nullptr) {
    if (const std::uint32_t address = Address(entry->IpAddress); address != 0) {
      adapter.addresses.push_back({address, Address(entry->IpMask)});
    }
  }
  adapter.gateway = Address(info.GatewayList.IpAddress);
  return adapter;
}

}  // namespace

long ReadAdapters(std::vector<Adapter>& adapters) {
  adapters.clear();
  std::vector<unsigned char> buffer;
  const DWORD result = ReadInto<IP_ADAPTER_INFO>(buffer, ::GetAdaptersInfo);
  if (result == ERROR_NO_DATA) return iphelper::kSuccess;
  if (result != NO_ERROR) return static_cast<long>(result);
  for (const auto* info = reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()); info != nullptr;
       info = Inside(buffer, info->Next) ? info->Next : nullptr) {
    adapters.push_back(LayerAdapter(buffer, *info));
  }
  return iphelper::kSuccess;
}

long ReadDnsServers(std::vector<std::uint32_t>& servers) {
  servers.clear();
  std::vector<unsigned char> buffer;
  const DWORD result = ReadInto<FIXED_INFO>(buffer, ::GetNetworkParams);
  if (result != NO_ERROR) return static_cast<long>(result);
  const auto* params = reinterpret_cast<const FIXED_INFO*>(buffer.data());
  for (const IP_ADDR_STRING* entry = &params->DnsServerList; entry != nullptr;
       entry = Inside(buffer, entry->Next) ? entry->Next : nullptr) {
    if (const std::uint32_t address = Address(entry->IpAddress); address != 0) servers.push_back(address);
  }
  return iphelper::kSuccess;
}

}  // namespace platform::iphelper_host
