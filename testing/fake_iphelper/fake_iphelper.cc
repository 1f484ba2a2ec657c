/*
 * Plays the host's routing table and adapter list out of vectors that a test fills and reads back.
 * Each method takes `mutex` itself, and a std::mutex cannot be locked twice by one thread, so a
 * test must let go of it before calling in. Adds and deletes change `routes`, which the table and
 * best-interface queries then read. Output arguments are written only when the answer is kSuccess.
 */
#include "testing/fake_iphelper.h"

#include <algorithm>
#include <tuple>

namespace testing_support {

namespace iphelper = platform::iphelper;

namespace {

// Interface and metric stay out of the key, so two rows that differ only in these count as the
// same route when one is added.
auto SortKey(const iphelper::ForwardRow& row) { return std::tuple(row.destination, row.mask, row.nextHop); }

bool SameRoute(const iphelper::ForwardRow& a, const iphelper::ForwardRow& b) {
  return SortKey(a) == SortKey(b) && a.interfaceIndex == b.interfaceIndex;
}

}  // namespace

// A second call replaces the count left from the first, and 0 cancels it.
void FakeIpHelper::FailAdds(std::uint32_t destination, int times) {
  std::lock_guard lock(mutex);
  plannedFailures_[destination] = times;
}

// Goes round the duplicate check, the planned failures and `addAttempts`, so setting up a table
// leaves no trace among the attempts.
void FakeIpHelper::AddRow(const char* destination, const char* mask, const char* nextHop,
                          std::uint32_t interfaceIndex, std::uint32_t metric) {
  iphelper::ForwardRow row;
  row.destination = iphelper::FromDotted(destination);
  row.mask = iphelper::FromDotted(mask);
  row.nextHop = iphelper::FromDotted(nextHop);
  row.interfaceIndex = interfaceIndex;
  row.metrics[0] = metric;
  std::lock_guard lock(mutex);
  routes.push_back(row);
}

bool FakeIpHelper::HasRoute(const char* destination, const char* mask, const char* nextHop) {
  auto wanted = std::tuple(iphelper::FromDotted(destination), iphelper::FromDotted(mask), iphelper::FromDotted(nextHop));
  std::lock_guard lock(mutex);
  return std::any_of(routes.begin(), routes.end(), [&](const iphelper::ForwardRow& r) { return SortKey(r) == wanted; });
}

long FakeIpHelper::GetForwardTable(std::vector<iphelper::ForwardRow>& rows) {
  std::lock_guard lock(mutex);
  if (!tableReadable) return 8;  // not enough memory for the table
  rows = routes;
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return SortKey(a) < SortKey(b); });
  return iphelper::kSuccess;
}

long FakeIpHelper::CreateForwardEntry(const iphelper::ForwardRow& row) {
  std::lock_guard lock(mutex);
  addAttempts.push_back(row);
  // Planned failures come before the duplicate check: after FailAdds(d, 2) the first two adds to d
  // answer 87 even if the route exists, and the third is judged as usual.
  if (auto planned = plannedFailures_.find(row.destination); planned != plannedFailures_.end() && planned->second > 0) {
    --planned->second;
    return 87;
  }
  if (std::any_of(routes.begin(), routes.end(), [&](const auto& r) { return SortKey(r) == SortKey(row); })) {
    return iphelper::kRouteExists;
  }
  routes.push_back(row);
  return iphelper::kSuccess;
}

long FakeIpHelper::DeleteForwardEntry(const iphelper::ForwardRow& row) {
  std::lock_guard lock(mutex);
  // Stricter than adding: the interface must match too, or the row stays.
  auto found = std::find_if(routes.begin(), routes.end(), [&](const auto& r) { return SameRoute(r, row); });
  if (found == routes.end()) return iphelper::kNotFound;
  routes.erase(found);
  return iphelper::kSuccess;
}

long FakeIpHelper::GetBestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) {
  std::lock_guard lock(mutex);
  // The longest matching prefix among the routes and the adapters' own subnets.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> best;  // mask, interface
  // A longer contiguous mask has all the bits of a shorter one and more, so the greater number is
  // the longer prefix. On a tie the first one seen stays: routes win over adapter subnets, and
  // metrics play no part.
  auto consider = [&](std::uint32_t network, std::uint32_t mask, std::uint32_t index) {
    if ((address & mask) == (network & mask) && (!best || mask > best->first)) best = {mask, index};
  };
  for (const auto& route : routes) consider(route.destination, route.mask, route.interfaceIndex);
  for (const auto& adapter : adapters) {
    for (const auto& own : adapter.addresses) consider(own.address, own.mask, adapter.interfaceIndex);
  }
  // The limited broadcast address finds no interface, even where a default route matches it.
  if (!best || address == 0xFFFFFFFF) return iphelper::kNotFound;
  interfaceIndex = best->second;
  return iphelper::kSuccess;
}

long FakeIpHelper::GetAdapters(std::vector<iphelper::Adapter>& list) {
  std::lock_guard lock(mutex);
  list = adapters;
  return iphelper::kSuccess;
}

long FakeIpHelper::GetDnsServers(std::vector<std::uint32_t>& servers) {
  std::lock_guard lock(mutex);
  servers = dnsServers;
  return iphelper::kSuccess;
}

long FakeIpHelper::GetEthernetConfiguration(iphelper::EthernetConfiguration& configuration) {
  std::lock_guard lock(mutex);
  if (!ethernet) return iphelper::kNotFound;
  configuration = *ethernet;
  return iphelper::kSuccess;
}

}  // namespace testing_support
