// Network namespaces for tests that change routes and interfaces for real, so that nothing
// of the host's own network changes. A test makes its namespaces, builds links, addresses
// and routes in them with `ip`, runs the code under test on a thread inside one, and the
// namespaces go with everything in them when the objects do, even when the test fails.
// Addresses come from 198.18.0.0/15, which no real network uses.
//
// What this kernel offers (found on the machines the tests run on): `ip netns`, veth pairs
// and TUN interfaces work; there is no `dummy` link type and no `netem`. A persistent TUN
// interface (`ip tuntap add`) that no process holds open shows NO-CARRIER, yet routes can be
// added through it and the kernel's route lookups choose it, so tests need not hold it open.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// The usual stage of a routing test (see NetworkNamespace::AddEthernet and AddTun).
inline constexpr const char* kEthernetName = "veth-phys";
inline constexpr const char* kEthernetMac = "02:4b:53:12:00:02";
inline constexpr const char* kEthernetAddress = "198.18.0.2";
inline constexpr int kEthernetPrefixLength = 24;
inline constexpr const char* kRouterEndName = "veth-router";  // the veth peer, in the router
inline constexpr const char* kRouterAddress = "198.18.0.1";    // the default route's gateway
inline constexpr unsigned kDefaultRouteMetric = 20;
inline constexpr const char* kTunName = "ktun0";
inline constexpr const char* kTunAddress = "198.19.0.2";
inline constexpr const char* kTunPeer = "198.19.0.1";

// True when namespace tests can run here: root, the `ip` program, /dev/net/tun, and a trial
// namespace could be made and removed. Otherwise `why` says what is missing, for
// GTEST_SKIP. The answer is found once per process.
bool NamespacesAvailable(std::string& why);

// Moves this whole process into a network namespace of its own, with its loopback up, and a
// mount namespace in which a file holding `resolvConf` stands for /etc/resolv.conf. Call it
// while the process has one thread; everything started later inherits both. False, with
// `why`, when it cannot (not root).
bool IsolateProcessNetwork(const std::string& resolvConf, std::string& why);

// IsolateProcessNetwork without a resolver file, tried once per process at the first call and
// answered from then on. A test program calls it from a namespace-scope initializer, so that
// it runs before main while the process has one thread.
struct ProcessIsolation {
  bool isolated = false;
  std::string why;  // when not isolated
};
const ProcessIsolation& IsolatedProcess();

// What a program run to its end left.
struct ProgramResult {
  int status = -1;     // its exit status, 128 + the signal that ended it, -1 when it did not run
  std::string output;  // what it wrote on standard output (standard error passes through)
};

// One network namespace, named kestro-<pid>-<n>, with its loopback up. The destructor
// deletes it with every interface in it (veth pairs go with either end, TUN interfaces with
// the namespace) and its /etc/netns folder. Processes a test started inside it must have
// ended by then, or they keep it alive unseen. Const methods are safe from any thread.
class NetworkNamespace {
 public:
  NetworkNamespace();
  ~NetworkNamespace();
  NetworkNamespace(const NetworkNamespace&) = delete;
  NetworkNamespace& operator=(const NetworkNamespace&) = delete;

  // False when the namespace could not be made; every other method then fails.
  bool created() const { return created_; }
  const std::string& name() const { return name_; }

  // Runs `ip -n NAME ARGUMENTS`, the arguments split on blanks. True when it succeeded.
  bool Ip(const std::string& arguments) const;
  // The same with the arguments as given (for texts with blanks), and what it printed.
  ProgramResult IpOutput(const std::vector<std::string>& arguments) const;

  // Runs `body` on a new thread that has entered the namespace, and waits for it. A netlink
  // socket that code opens on that thread belongs to the namespace. False, without running
  // `body`, when the thread could not enter it.
  bool Run(const std::function<void()>& body) const;

  // Writes the namespace's own resolver configuration (/etc/netns/NAME/resolv.conf), which
  // programs started through Exec see as /etc/resolv.conf. Entering the namespace with Run
  // does not change what a thread reads there: files are not part of a network namespace.
  bool WriteResolvConf(const std::string& text);

  // Runs `program` inside the namespace through `ip netns exec` (which lays the namespace's
  // /etc/netns files over /etc) and waits for it.
  ProgramResult Exec(const std::string& program, const std::vector<std::string>& arguments) const;

  // The ethernet link of the usual stage: kEthernetName (MAC kEthernetMac) here with
  // kEthernetAddress/kEthernetPrefixLength, its veth peer kRouterEndName in `router` with
  // kRouterAddress, both up, and here a default route via kRouterAddress with
  // kDefaultRouteMetric.
  bool AddEthernet(const NetworkNamespace& router);

  // A persistent TUN interface `name`, up, with `address` and its point-to-point `peer` (or
  // address/32 when `peer` is empty), and `alias` (UTF-8) as its description when not empty.
  bool AddTun(const std::string& name, const std::string& address, const std::string& peer,
              const std::string& alias);

 private:
  bool IpArguments(std::vector<std::string> arguments) const;

  std::string name_;
  bool created_ = false;
  bool madeNetnsFolder_ = false;
};

}  // namespace testing_support
