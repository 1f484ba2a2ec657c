/*
 * Each test gets two fresh network namespaces, and the helpers here translate between dotted text,
 * host-order rows and what `ip` prints. SetUp has to succeed before the rest of the fixture is
 * used: it creates the namespaces that Inside and InsideRouter enter and looks up the link indexes
 * that rows need.
 */
#include "routing_stage.h"

#include <arpa/inet.h>

#include <sstream>

namespace iphelper_testing {

std::uint32_t Address(const std::string& dotted) {
  in_addr parsed{};
  EXPECT_EQ(::inet_pton(AF_INET, dotted.c_str(), &parsed), 1) << dotted;
  return ntohl(parsed.s_addr);
}

namespace {

std::string Dotted(std::uint32_t address) {
  in_addr value{htonl(address)};
  char text[INET_ADDRSTRLEN] = {};
  return ::inet_ntop(AF_INET, &value, text, sizeof text);
}

}  // namespace

platform::iphelper::ForwardRow Row(const std::string& destination, const std::string& mask, const std::string& nextHop,
                                   std::uint32_t interfaceIndex, std::uint32_t metric) {
  platform::iphelper::ForwardRow row;
  row.destination = Address(destination);
  row.mask = Address(mask);
  row.nextHop = Address(nextHop);
  row.interfaceIndex = interfaceIndex;
  // Only the first metric is set; the others keep the defaults of ForwardRow.
  row.metrics[0] = metric;
  return row;
}

std::string Describe(const platform::iphelper::ForwardRow& row) {
  std::ostringstream text;
  text << Dotted(row.destination) << "/" << Dotted(row.mask) << " via " << Dotted(row.nextHop) << " if "
       << row.interfaceIndex << " type " << row.type << " protocol " << row.protocol << " metrics";
  for (std::uint32_t metric : row.metrics) text << " " << metric;
  return text.str();
}

std::uint32_t IndexOf(const testing_support::NetworkNamespace& space, const std::string& link) {
  // "7: veth-phys@if2: <BROADCAST,...": the index, then the name up to '@' or ':'.
  std::istringstream lines(space.IpOutput({"-o", "link", "show"}).output);
  for (std::string line; std::getline(lines, line);) {
    std::size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    // In "7: veth-phys@if2: <" the colon is at 1 and the '@' at 12, so the name is the 9
    // characters from 3. Stopping at '@' lets a veth link match by its plain name.
    std::size_t nameEnd = line.find_first_of("@:", colon + 2);
    if (line.substr(colon + 2, nameEnd - colon - 2) == link) return static_cast<std::uint32_t>(std::stoul(line));
  }
  return 0;
}

std::string ShownRoutes(const testing_support::NetworkNamespace& space, const std::string& selector) {
  std::vector<std::string> arguments{"-o", "route", "show"};
  std::istringstream words(selector);
  // Each word becomes an argument of its own, so "proto 75" adds two.
  for (std::string word; words >> word;) arguments.push_back(word);
  return space.IpOutput(arguments).output;
}

std::string TunAliasUtf8() {
  const char8_t alias[] = u8"Kestro 加速隧道";
  return std::string(reinterpret_cast<const char*>(alias));
}

void RoutingStage::SetUp() {
  std::string why;
  // The skip returns from SetUp here, before any namespace is created, and the test body does not
  // run.
  if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
  router_ = std::make_unique<testing_support::NetworkNamespace>();
  space_ = std::make_unique<testing_support::NetworkNamespace>();
  ASSERT_TRUE(router_->created() && space_->created());
  ASSERT_TRUE(space_->AddEthernet(*router_));
  ASSERT_TRUE(space_->AddTun(testing_support::kTunName, testing_support::kTunAddress, testing_support::kTunPeer,
                             TunAliasUtf8()));
  // Indexes exist only once the links do, so the lookups follow AddEthernet and AddTun.
  ethernetIndex_ = IndexOf(*space_, testing_support::kEthernetName);
  tunIndex_ = IndexOf(*space_, testing_support::kTunName);
  ASSERT_NE(ethernetIndex_, 0u);
  ASSERT_NE(tunIndex_, 0u);
}

void RoutingStage::Inside(const std::function<void()>& body) const {
  // A failed assertion leaves only this function and the caller carries on, so a result that
  // `body` sets should start at a value that reads as failure.
  ASSERT_TRUE(space_->Run(body)) << "could not enter " << space_->name();
}

void RoutingStage::InsideRouter(const std::function<void()>& body) const {
  ASSERT_TRUE(router_->Run(body)) << "could not enter " << router_->name();
}

}  // namespace iphelper_testing
