// A machine of the IP Helper double's own for each test (testing/windows/iphlpapi_double):
// an ethernet adapter with its subnet and default route, a dial-up connection's adapter,
// and the runtime folder the route claims are kept in, all in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine.h"
#include "platform/iphelper.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace iphelper_testing {

inline constexpr std::uint32_t kEthernetIndex = 2;
inline constexpr std::uint32_t kTunnelIndex = 7;
inline constexpr const char* kEthernetAddress = "198.18.0.2";
inline constexpr const char* kRouterAddress = "198.18.0.1";
inline constexpr const char* kTunnelAddress = "198.19.0.9";

// A route into the tunnel as the engine adds it.
platform::iphelper::ForwardRow TunnelRoute(const char* destination, const char* mask = "255.255.255.0");

class DoubleMachine : public ::testing::Test {
 protected:
  DoubleMachine();

  // The machine as the double holds it now (the test fails when it does not read).
  iphlpapi_double::Machine Read() const;
  void Write(const iphlpapi_double::Machine& machine) const;

  std::string RecordsFolder() const { return folder_.File("run") + "\\routes"; }
  std::string MachineFile() const { return folder_.File("machine.txt"); }

  static platform::iphelper::IpHelper& ip() { return platform::iphelper::HostIpHelper(); }

 private:
  testing_support::TempDir folder_;
  testing_support::ScopedEnvironment table_;
  testing_support::ScopedEnvironment runtime_;
};

}  // namespace iphelper_testing
