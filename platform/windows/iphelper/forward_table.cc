#include "iphelper/forward_table.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

namespace platform::iphelper_host {
namespace {

using iphelper::ForwardRow;

auto SortKey(const ForwardRow& row) {
  return std::tie(row.destination, row.mask, row.nextHop, row.interfaceIndex, row.metrics[0]);
}

// The table can grow between the call that asks its size and the one that reads it.
constexpr int kReadTries = 4;

}  // namespace

MIB_IPFORWARDROW SystemRow(const ForwardRow& row) {
  MIB_IPFORWARDROW system{};
  system.dwForwardDest = NetworkOrder(row.destination);
  system.dwForwardMask = NetworkOrder(row.mask);
  system.dwForwardNextHop = NetworkOrder(row.nextHop);
  system.dwForwardIfIndex = row.interfaceIndex;
  system.dwForwardType = row.type;
  system.dwForwardProto = row.protocol;
  system.dwForwardMetric1 = row.metrics[0];
  system.dwForwardMetric2 = row.metrics[1];
  system.dwForwardMetric3 = row.metrics[2];
  system.dwForwardMetric4 = row.metrics[3];
  system.dwForwardMetric5 = row.metrics[4];
  return system;
}

ForwardRow LayerRow(const MIB_IPFORWARDROW& system) {
  ForwardRow row;
  row.destination = HostOrder(system.dwForwardDest);
  row.mask = HostOrder(system.dwForwardMask);
  row.nextHop = HostOrder(system.dwForwardNextHop);
  row.interfaceIndex = system.dwForwardIfIndex;
  row.type = system.dwForwardType;
  row.protocol = system.dwForwardProto;
  row.metrics = {system.dwForwardMetric1, system.dwForwardMetric2, system.dwForwardMetric3, system.dwForwardMetric4,
                 system.dwForwardMetric5};
  return row;
}

long ReadForwardTable(std::vector<ForwardRow>& rows) {
  rows.clear();
  std::vector<unsigned char> buffer(sizeof(MIB_IPFORWARDTABLE));
  DWORD result = ERROR_INSUFFICIENT_BUFFER;
  for (int tries = 0; tries < kReadTries && result == ERROR_INSUFFICIENT_BUFFER; ++tries) {
    ULONG size = static_cast<ULONG>(buffer.size());
    result = ::GetIpForwardTable(reinterpret_cast<MIB_IPFORWARDTABLE*>(buffer.data()), &size, TRUE);
    if (result == ERROR_INSUFFICIENT_BUFFER) buffer.resize(std::max<std::size_t>(size, buffer.size() * 2));
  }
  if (result == ERROR_NO_DATA) return iphelper::kSuccess;
  if (result != NO_ERROR) return static_cast<long>(result);
  const auto* table = reinterpret_cast<const MIB_IPFORWARDTABLE*>(buffer.data());
  // The count is the system's; rows it names beyond the buffer are not believed.
  const std::size_t room = (buffer.size() - offsetof(MIB_IPFORWARDTABLE, table)) / sizeof(MIB_IPFORWARDROW);
  const std::size_t count = std::min<std::size_t>(table->dwNumEntries, room);
  for (std::size_t i = 0; i < count; ++i) rows.push_back(LayerRow(table->table[i]));
  std::sort(rows.begin(), rows.end(), [](const ForwardRow& a, const ForwardRow& b) { return SortKey(a) < SortKey(b); });
  return iphelper::kSuccess;
}

}  // namespace platform::iphelper_host
