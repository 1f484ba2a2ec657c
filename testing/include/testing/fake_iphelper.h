// An in-memory routing table and adapter list with the host facility's contract, for unit
// tests of the route management. Failures can be planned per destination.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/iphelper.h"

namespace testing_support {

class FakeIpHelper : public platform::iphelper::IpHelper {
 public:
  // The state tests set up and read back (take `mutex` when other threads run).
  std::vector<platform::iphelper::ForwardRow> routes;
  std::vector<platform::iphelper::Adapter> adapters;
  std::vector<std::uint32_t> dnsServers;
  std::optional<platform::iphelper::EthernetConfiguration> ethernet;
  bool tableReadable = true;
  std::mutex mutex;

  // The next `times` adds of a route to `destination` fail (with 87).
  void FailAdds(std::uint32_t destination, int times);
  // Every add attempt, in order, successful or not.
  std::vector<platform::iphelper::ForwardRow> addAttempts;

  // A route as the host would hold it, for setting up a table.
  void AddRow(const char* destination, const char* mask, const char* nextHop, std::uint32_t interfaceIndex,
              std::uint32_t metric = 0);
  bool HasRoute(const char* destination, const char* mask, const char* nextHop);

  long GetForwardTable(std::vector<platform::iphelper::ForwardRow>& rows) override;
  long CreateForwardEntry(const platform::iphelper::ForwardRow& row) override;
  long DeleteForwardEntry(const platform::iphelper::ForwardRow& row) override;
  long GetBestInterface(std::uint32_t address, std::uint32_t& interfaceIndex) override;
  long GetAdapters(std::vector<platform::iphelper::Adapter>& list) override;
  long GetDnsServers(std::vector<std::uint32_t>& servers) override;
  long GetEthernetConfiguration(platform::iphelper::EthernetConfiguration& configuration) override;

 private:
  std::map<std::uint32_t, int> plannedFailures_;
};

}  // namespace testing_support
