/*
 * Makes and wires network namespaces by running the ip program, and moves a thread or the calling
 * process into one with setns or unshare. A NetworkNamespace comes into being in its constructor;
 * afterwards created_ gates its work, so a failed one answers false or a result with status -1.
 * Link, address and route changes pass through IpOutput to netns_programs::Run, which waits for
 * each ip process, so a step can rely on the one before it.
 */
#include "testing/netns.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "netns/programs.h"

namespace testing_support {
namespace {

constexpr const char* kNetnsFolder = "/etc/netns";

// The pid separates test programs running at once and the atomic counter the objects within one:
// process 4242 gets kestro-4242-0, then kestro-4242-1.
std::string UniqueName() {
  static std::atomic<int> next{0};
  return "kestro-" + std::to_string(::getpid()) + "-" + std::to_string(next++);
}

std::string WhyUnavailable() {
  if (::geteuid() != 0) return "network namespace tests need root";
  if (netns_programs::IpProgram().empty()) return "no ip program (iproute2) to make network namespaces";
  if (::access("/dev/net/tun", R_OK | W_OK) != 0) return "no /dev/net/tun for TUN interfaces";
  // Exercises the whole constructor, so a host that has ip but refuses the namespace or its
  // loopback is found here; the destructor removes the trial on return.
  NetworkNamespace trial;
  if (!trial.created()) return "this host refuses to make a network namespace";
  return {};
}

}  // namespace

bool NamespacesAvailable(std::string& why) {
  static std::once_flag once;
  static std::string reason;
  std::call_once(once, [] { reason = WhyUnavailable(); });
  why = reason;
  return reason.empty();
}

NetworkNamespace::NetworkNamespace() : name_(UniqueName()) {
  std::string ip = netns_programs::IpProgram();
  created_ = !ip.empty() && netns_programs::Run(ip, {"netns", "add", name_}).status == 0;
  // created_ is already true here because Ip goes through IpOutput, which refuses while it is
  // false. On failure the namespace is deleted by hand, since the destructor skips an object that
  // was not created.
  if (created_ && !Ip("link set lo up")) {
    netns_programs::Run(ip, {"netns", "delete", name_});
    created_ = false;
  }
}

NetworkNamespace::~NetworkNamespace() {
  if (!created_) return;
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(kNetnsFolder) / name_, ignored);
  // Only when this object made it, and only when no other namespace's files are in it.
  if (madeNetnsFolder_) ::rmdir(kNetnsFolder);
  netns_programs::Run(netns_programs::IpProgram(), {"netns", "delete", name_});
}

bool NetworkNamespace::Ip(const std::string& arguments) const {
  // Quotes mean nothing to the splitter, so an argument that holds a blank has to go through
  // IpOutput.
  return IpArguments(netns_programs::SplitOnBlanks(arguments));
}

bool NetworkNamespace::IpArguments(std::vector<std::string> arguments) const {
  return IpOutput(std::move(arguments)).status == 0;
}

ProgramResult NetworkNamespace::IpOutput(const std::vector<std::string>& arguments) const {
  if (!created_) return {};
  std::vector<std::string> all{"-n", name_};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return netns_programs::Run(netns_programs::IpProgram(), all);
}

bool NetworkNamespace::Run(const std::function<void()>& body) const {
  if (!created_) return false;
  bool entered = false;
  // setns with CLONE_NEWNET moves only the calling thread, so a short-lived thread enters and the
  // caller never has to switch back. The join makes the captured references and the plain bool
  // sound. An exception leaving `body` would end the process.
  std::thread inside([&] {
    int handle = ::open(("/run/netns/" + name_).c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return;
    entered = ::setns(handle, CLONE_NEWNET) == 0;
    ::close(handle);
    if (entered) body();
  });
  inside.join();
  return entered;
}

bool NetworkNamespace::WriteResolvConf(const std::string& text) {
  if (!created_) return false;
  const std::filesystem::path folder = std::filesystem::path(kNetnsFolder) / name_;
  // Another test process may remove an empty /etc/netns between the two steps: try again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Set only when this object's own mkdir succeeded, so the destructor leaves alone a folder
    // that was there before.
    if (::mkdir(kNetnsFolder, 0755) == 0) madeNetnsFolder_ = true;
    // EEXIST lets a second call replace the text of the first; another error, such as the parent
    // having vanished, leads to the next attempt.
    if (::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST) {
      std::ofstream file(folder / "resolv.conf", std::ios::binary | std::ios::trunc);
      file << text;
      return static_cast<bool>(file.flush());
    }
  }
  return false;
}

ProgramResult NetworkNamespace::Exec(const std::string& program, const std::vector<std::string>& arguments) const {
  if (!created_) return {};
  std::vector<std::string> all{"netns", "exec", name_, program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return netns_programs::Run(netns_programs::IpProgram(), all);
}

bool NetworkNamespace::AddEthernet(const NetworkNamespace& router) {
  const std::string address = std::string(kEthernetAddress) + "/" + std::to_string(kEthernetPrefixLength);
  const std::string routerAddress = std::string(kRouterAddress) + "/" + std::to_string(kEthernetPrefixLength);
  // The order matters: the peer is created straight inside the router's namespace, addresses need
  // their links, and the default route comes last because its gateway is reachable only once this
  // end is up with its /24 address. The chain stops at the first failure and leaves the earlier
  // steps in place.
  return IpArguments({"link", "add", kEthernetName, "address", kEthernetMac, "type", "veth", "peer", "name",
                      kRouterEndName, "netns", router.name()}) &&
         IpArguments({"addr", "add", address, "dev", kEthernetName}) &&
         IpArguments({"link", "set", kEthernetName, "up"}) &&
         router.IpArguments({"addr", "add", routerAddress, "dev", kRouterEndName}) &&
         router.IpArguments({"link", "set", kRouterEndName, "up"}) &&
         IpArguments({"route", "add", "default", "via", kRouterAddress, "dev", kEthernetName, "metric",
                      std::to_string(kDefaultRouteMetric)});
}

bool NetworkNamespace::AddTun(const std::string& name, const std::string& address, const std::string& peer,
                              const std::string& alias) {
  std::vector<std::string> addressArguments{"addr", "add", address};
  if (peer.empty()) {
    addressArguments.back() += "/32";
  } else {
    addressArguments.insert(addressArguments.end(), {"peer", peer});
  }
  addressArguments.insert(addressArguments.end(), {"dev", name});
  return IpArguments({"tuntap", "add", "dev", name, "mode", "tun"}) &&
         IpArguments({"link", "set", name, "up"}) && IpArguments(addressArguments) &&
         (alias.empty() || IpArguments({"link", "set", "dev", name, "alias", alias}));
}

bool IsolateProcessNetwork(const std::string& resolvConf, std::string& why) {
  if (::geteuid() != 0) {
    why = "a network namespace of the process's own needs root";
    return false;
  }
  // Affects the calling thread only; threads and processes it starts later inherit both
  // namespaces, while threads already running would stay behind.
  if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
    why = std::string("unshare: ") + std::strerror(errno);
    return false;
  }
  std::string file = "/tmp/kestro-resolv-" + std::to_string(::getpid());
  std::ofstream(file) << resolvConf;
  // Mounts are made private first, as a bind mount under shared propagation would also appear in
  // the host's mount namespace.
  bool mounted = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount(file.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
  ::unlink(file.c_str());  // the bind mount keeps the file's content
  if (!mounted) {
    why = std::string("mount: ") + std::strerror(errno);
    return false;
  }
  if (std::system("ip link set lo up") != 0) {
    why = "cannot bring up the loopback";
    return false;
  }
  return true;
}

const ProcessIsolation& IsolatedProcess() {
  // A function-local static is built at the first call, even from another file's initializer, and
  // keeps a failure as well as a success.
  static const ProcessIsolation isolation = [] {
    ProcessIsolation made;
    made.isolated = IsolateProcessNetwork("", made.why);
    return made;
  }();
  return isolation;
}

}  // namespace testing_support
