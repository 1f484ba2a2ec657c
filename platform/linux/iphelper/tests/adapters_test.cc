// The adapter inventory and the ethernet configuration of a namespace's real links.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/ras.h"
#include "routing_stage.h"
#include "testing/scripted_dialer.h"

namespace {

using iphelper_testing::Address;
using platform::iphelper::Adapter;
namespace iphelper = platform::iphelper;
namespace netns = testing_support;
namespace ras = platform::ras;

// Every read happens through Inside, because the helper lists the links of the namespace its
// calling thread is in. The tests change links and routes through space() first and then take a
// fresh snapshot, which later changes do not touch.
class Adapters : public iphelper_testing::RoutingStage {
 protected:
  std::vector<Adapter> Read() const {
    std::vector<Adapter> adapters;
    // ASSERT_EQ can only leave a function that returns void, so it leaves the lambda and not Read.
    // After a failed call the test is marked failed but still gets the vector as it stands, which
    // is why the callers check what Find returns before using it.
    Inside([&] { ASSERT_EQ(helper().GetAdapters(adapters), iphelper::kSuccess); });
    return adapters;
  }
};

// The pointer leads into the caller's vector and holds only until that vector is assigned again or
// destroyed, so the result of Read has to be kept in a variable first. A name that is not listed
// gives nullptr.
const Adapter* Find(const std::vector<Adapter>& adapters, const std::string& name) {
  for (const Adapter& adapter : adapters) {
    if (adapter.name == name) return &adapter;
  }
  return nullptr;
}

std::vector<unsigned char> MacBytes(const std::string& text) {
  // %x stores an unsigned int, so the parts are read into ints and narrowed afterwards:
  // "02:00:00:00:00:0a" gives the bytes 2, 0, 0, 0, 0, 10. A part that cannot be read stays 0, and
  // the count of 6 reports it.
  unsigned int b[6] = {};
  EXPECT_EQ(std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 6);
  return {static_cast<unsigned char>(b[0]), static_cast<unsigned char>(b[1]), static_cast<unsigned char>(b[2]),
          static_cast<unsigned char>(b[3]), static_cast<unsigned char>(b[4]), static_cast<unsigned char>(b[5])};
}

// Addresses with their masks.
using AddressList = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// Keeps the adapter's own order, so a comparison with an expected list checks the order of the
// addresses as well as their values.
AddressList AddressesOf(const Adapter& adapter) {
  AddressList addresses;
  for (const iphelper::AdapterAddress& address : adapter.addresses) addresses.emplace_back(address.address, address.mask);
  return addresses;
}

TEST_F(Adapters, ListsEveryLinkInIndexOrderWithItsKindAddressesAndGateway) {
  // A second address on the ethernet link, listed after the first.
  ASSERT_TRUE(space().Ip("addr add 198.18.5.9/16 dev veth-phys"));
  std::vector<Adapter> adapters = Read();

  std::vector<std::string> names;
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    names.push_back(adapters[i].name);
    // The first adapter has no predecessor to compare with. The strict comparison also catches an
    // index listed twice.
    if (i > 0) {
      EXPECT_LT(adapters[i - 1].interfaceIndex, adapters[i].interfaceIndex);
    }
  }
  // Comparing the whole list of names also fails on a link too many, which the lookups by name
  // below would not notice.
  EXPECT_EQ(names, (std::vector<std::string>{"lo", netns::kEthernetName, netns::kTunName}));

  const Adapter* loopback = Find(adapters, "lo");
  ASSERT_NE(loopback, nullptr);
  EXPECT_EQ(loopback->type, iphelper::kAdapterLoopback);
  EXPECT_EQ(loopback->interfaceIndex, iphelper_testing::IndexOf(space(), "lo"));
  EXPECT_EQ(loopback->description, "lo");
  EXPECT_TRUE(loopback->hardwareAddress.empty()) << "the loopback's all-zero address is none";
  EXPECT_EQ(AddressesOf(*loopback), AddressList({{Address("127.0.0.1"), Address("255.0.0.0")}}));
  // A gateway of 0 means that the adapter has none.
  EXPECT_EQ(loopback->gateway, 0u);

  const Adapter* ethernet = Find(adapters, netns::kEthernetName);
  ASSERT_NE(ethernet, nullptr);
  EXPECT_EQ(ethernet->type, iphelper::kAdapterEthernet);
  EXPECT_EQ(ethernet->interfaceIndex, ethernetIndex());
  EXPECT_EQ(ethernet->description, netns::kEthernetName);
  EXPECT_EQ(ethernet->hardwareAddress, MacBytes(netns::kEthernetMac));
  EXPECT_EQ(AddressesOf(*ethernet), AddressList({{Address(netns::kEthernetAddress), Address("255.255.255.0")},
                                                 {Address("198.18.5.9"), Address("255.255.0.0")}}));
  EXPECT_EQ(ethernet->gateway, Address(netns::kRouterAddress));

  // A TUN interface no dialer brought up is of no known kind; its alias describes it.
  const Adapter* tun = Find(adapters, netns::kTunName);
  ASSERT_NE(tun, nullptr);
  EXPECT_EQ(tun->type, iphelper::kAdapterOther);
  EXPECT_EQ(tun->interfaceIndex, tunIndex());
  EXPECT_EQ(tun->description, "Kestro 加速隧道") << "the alias, in the ANSI code page";
  EXPECT_TRUE(tun->hardwareAddress.empty());
  EXPECT_EQ(AddressesOf(*tun), AddressList({{Address(netns::kTunAddress), Address("255.255.255.255")}}));
  EXPECT_EQ(tun->gateway, 0u) << "no route through it has a gateway";
}

TEST_F(Adapters, TheGatewayIsThatOfTheFirstRouteThroughTheAdapterThatHasOne) {
  ASSERT_TRUE(space().Ip("route add 198.18.160.0/24 via 198.19.0.1 dev ktun0"));
  ASSERT_TRUE(space().Ip("route add 198.18.150.0/24 via 198.19.0.3 dev ktun0 onlink"));
  const Adapter* tun = nullptr;
  std::vector<Adapter> adapters = Read();
  tun = Find(adapters, netns::kTunName);
  ASSERT_NE(tun, nullptr);
  EXPECT_EQ(tun->gateway, Address("198.19.0.3"));
}

TEST_F(Adapters, ALinkWithoutAliasIsDescribedByItsName) {
  // A changed alias has to show up in the description first; only then does falling back to the
  // name below prove anything.
  ASSERT_TRUE(space().Ip("link set dev ktun0 alias Tunnel"));
  std::vector<Adapter> adapters = Read();
  ASSERT_NE(Find(adapters, netns::kTunName), nullptr);
  EXPECT_EQ(Find(adapters, netns::kTunName)->description, "Tunnel");
  // The argument list can carry the empty alias as an argument of its own, which removes the alias
  // from the link.
  ASSERT_TRUE(space().IpOutput({"link", "set", "dev", "ktun0", "alias", ""}).status == 0);
  adapters = Read();
  ASSERT_NE(Find(adapters, netns::kTunName), nullptr);
  EXPECT_EQ(Find(adapters, netns::kTunName)->description, netns::kTunName);
}

// A connection of the dial-up facility whose scripted dialer brings up a TUN interface in the
// stage's namespace; hung up, and waited for, when the test ends however it ends.
class DialUp {
 public:
  // Only prepares the dial-up: the script and the entry are written here, and nothing is dialed
  // before Connect. "dial.test" is both the script's name and the entry's phone number, so the two
  // must be changed together.
  DialUp(const std::filesystem::path& root, const std::string& entry) : entry_(entry) {
    std::filesystem::create_directories(root / "scripts");
    testing_support::WriteDialScript(root / "scripts", "dial.test", "connected ktun1 198.19.1.2 0 tun\n");
    ras::Entry properties;
    properties.localPhoneNumber = "dial.test";
    ras::SetEntryProperties(entry_, properties);
  }
  ~DialUp() {
    // Without a connection there is nothing to hang up or wait for.
    if (connection_ == 0) return;
    ras::HangUp(connection_);
    WaitFor([] { return ras::ActiveConnections().empty(); });
  }
  DialUp(const DialUp&) = delete;
  DialUp& operator=(const DialUp&) = delete;

  // Dials from the calling thread, whose namespace the dialer starts in; true once the
  // connection names its interface.
  bool Connect() {
    if (ras::Dial({entry_, "", "player", "secret", ""}, [](std::uint32_t, std::uint32_t, std::uint32_t) {},
                  connection_) != 0) {
      return false;
    }
    // Waits because the interface's name may appear only after Dial has returned. If it never
    // does, the result is false, but connection_ is already set and the destructor still hangs up.
    // Looking at the front connection is enough as long as a test dials only one.
    return WaitFor([] {
      auto connections = ras::ActiveConnections();
      return !connections.empty() && connections.front().interfaceName == "ktun1";
    });
  }

 private:
  template <typename Condition>
  static bool WaitFor(Condition condition) {
    using namespace std::chrono_literals;
    // At most 500 pauses of 20 ms, so about 10 seconds. The condition is tried before the first
    // pause, so one that already holds costs no time.
    for (int attempt = 0; attempt < 500; ++attempt) {
      if (condition()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  std::string entry_;
  ras::Connection connection_ = 0;
};

TEST_F(Adapters, AnInterfaceADialerBroughtUpIsDescribedByItsEntryAndIsPpp) {
  testing_support::ScopedEnvironment dialer("KESTRO_DIALER", testing_support::ScriptedDialerPath());
  testing_support::ScopedEnvironment scripts("KESTRO_DIAL_SCRIPTS", (root().path() / "scripts").string());
  // Declared after the two environment settings and therefore destroyed before them: the hang-up
  // still runs with both in place.
  DialUp dialUp(root().path(), "Kestro VPN");
  std::vector<Adapter> adapters;
  // Dialing and reading share one stay in the namespace, so the new interface appears where the
  // helper looks. When Connect fails, the lambda ends with the list empty, and the check for ktun1
  // below ends the test.
  Inside([&] {
    ASSERT_TRUE(dialUp.Connect());
    ASSERT_EQ(helper().GetAdapters(adapters), iphelper::kSuccess);
  });
  const Adapter* dialed = Find(adapters, "ktun1");
  ASSERT_NE(dialed, nullptr);
  EXPECT_EQ(dialed->description, "Kestro VPN");
  EXPECT_EQ(dialed->type, iphelper::kAdapterPpp);
  EXPECT_EQ(AddressesOf(*dialed), AddressList({{Address("198.19.1.2"), Address("255.255.255.255")}}));
  // The stage's own TUN interface is still no dial-up one.
  ASSERT_NE(Find(adapters, netns::kTunName), nullptr);
  EXPECT_EQ(Find(adapters, netns::kTunName)->type, iphelper::kAdapterOther);
}

// Both directions are checked, so a list that mixed the links of the two namespaces would fail as
// well as one read from the wrong namespace.
TEST_F(Adapters, EachThreadSeesTheLinksOfItsOwnNamespace) {
  std::vector<Adapter> stage, routerSide;
  Inside([&] { ASSERT_EQ(helper().GetAdapters(stage), iphelper::kSuccess); });
  InsideRouter([&] { ASSERT_EQ(helper().GetAdapters(routerSide), iphelper::kSuccess); });
  EXPECT_NE(Find(stage, netns::kEthernetName), nullptr);
  EXPECT_EQ(Find(stage, netns::kRouterEndName), nullptr);
  EXPECT_NE(Find(routerSide, netns::kRouterEndName), nullptr);
  EXPECT_EQ(Find(routerSide, netns::kEthernetName), nullptr);
}

// The loopback comes earlier in index order and has an address too, so it has to be passed over by
// its kind.
TEST_F(Adapters, TheEthernetConfigurationIsTheFirstEthernetAdaptersFirstAddress) {
  iphelper::EthernetConfiguration configuration;
  Inside([&] { ASSERT_EQ(helper().GetEthernetConfiguration(configuration), iphelper::kSuccess); });
  EXPECT_EQ(configuration.address, Address(netns::kEthernetAddress));
  EXPECT_EQ(configuration.mask, Address("255.255.255.0"));
  EXPECT_EQ(configuration.gateway, Address(netns::kRouterAddress));
}

TEST_F(Adapters, WithoutAnEthernetAdapterWithAnAddressThereIsNoEthernetConfiguration) {
  // The stage's ethernet link without its addresses, beside a TUN interface that has one.
  ASSERT_TRUE(space().Ip("addr flush dev veth-phys"));
  // Starts with values other than 0, so the zeros checked below can only come from the call.
  iphelper::EthernetConfiguration configuration{1, 2, 3};
  Inside([&] { EXPECT_EQ(helper().GetEthernetConfiguration(configuration), iphelper::kNotFound); });
  EXPECT_EQ(configuration.address, 0u);
  EXPECT_EQ(configuration.gateway, 0u);
}

}  // namespace
