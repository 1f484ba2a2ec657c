// What the routing facility's namespace tests share: the usual stage (a namespace with an
// ethernet link to a router namespace and a TUN interface), ways to look at it with `ip`
// rather than through the facility, and the places of the platform in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/iphelper.h"
#include "testing/netns.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace iphelper_testing {

// A dotted address in host byte order, read without the facility.
std::uint32_t Address(const std::string& dotted);

// A row for a route: dotted destination, mask and next hop, the interface and the metric.
platform::iphelper::ForwardRow Row(const std::string& destination, const std::string& mask, const std::string& nextHop,
                                   std::uint32_t interfaceIndex, std::uint32_t metric);

// A row as text ("198.18.0.0/255.255.255.0 via 0.0.0.0 if 2 type 3 protocol 2 metrics 0 ..."),
// so that a table compares and reports readably.
std::string Describe(const platform::iphelper::ForwardRow& row);

// The interface index `ip` shows for a link of the namespace; 0 when there is none.
std::uint32_t IndexOf(const testing_support::NetworkNamespace& space, const std::string& link);

// What `ip -o route show SELECTOR` prints for the namespace's main table (SELECTOR: words
// split on blanks; empty for the whole table).
std::string ShownRoutes(const testing_support::NetworkNamespace& space, const std::string& selector);

// The alias the stage gives the TUN interface, in UTF-8 as the host keeps it.
std::string TunAliasUtf8();

// Builds the usual stage in SetUp, or skips the test with the reason when namespaces are
// not available here. The platform's places point into a temporary folder.
class RoutingStage : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs `body` on a thread inside the stage's namespace; a failure when it cannot.
  void Inside(const std::function<void()>& body) const;
  // The same inside the router's namespace.
  void InsideRouter(const std::function<void()>& body) const;

  const testing_support::NetworkNamespace& space() const { return *space_; }
  const testing_support::NetworkNamespace& router() const { return *router_; }
  const testing_support::TempDir& root() const { return root_; }
  std::uint32_t ethernetIndex() const { return ethernetIndex_; }
  std::uint32_t tunIndex() const { return tunIndex_; }

  platform::iphelper::IpHelper& helper() const { return platform::iphelper::HostIpHelper(); }

 private:
  testing_support::TempDir root_;
  testing_support::ScopedEnvironment systemRoot_{"KESTRO_SYSTEM_ROOT", root_.path().string()};
  std::unique_ptr<testing_support::NetworkNamespace> router_;
  std::unique_ptr<testing_support::NetworkNamespace> space_;
  std::uint32_t ethernetIndex_ = 0;
  std::uint32_t tunIndex_ = 0;
};

}  // namespace iphelper_testing
