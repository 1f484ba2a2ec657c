// kestro-demo-world --state DIR [--fixtures DIR] [--close-ike]
// kestro-demo-world --state DIR --run PROGRAM [ARGUMENT…]
//
// The demo world: network namespaces in which the client can do everything it does, while
// nothing it sends leaves the machine.
//   client   the client's namespace: its "physical" link veth-phys (198.18.0.2/24, default
//            route via 198.18.0.1), the reference service on its loopback, and a resolver
//            configuration naming an address of the world only
//   router   the other end of that link, forwarding: it routes the nodes' server addresses to
//            the VPN node, and node hosts played by a TUN responder answer the probe addresses
//   node     strongSwan's charon answering IKE on every server address with a certificate of
//            the build's node CA, and one game server per range of the catalogue behind it,
//            which only the tunnel reaches
// With --close-ike the router drops whatever is sent to the nodes' server addresses, so no
// IKEv2 attempt gets an answer (the node hosts still answer the probes).
// Once up it writes DIR/client.env (NAME=VALUE lines: the environment the client runs with,
// its system root and home inside DIR) and DIR/namespace, and prints "ready NAMESPACE" (the
// client's namespace). The --run form, given the DIR of a world that is up, becomes PROGRAM
// inside the client's namespace with that environment added to its own.
// SIGINT, SIGTERM, SIGHUP or the end of the process that started it take everything down:
// processes left in the client's namespace, the service, the node, the namespaces. Exit
// status 0 after a clean take-down, 77 when this host cannot make the world (the reason on
// standard error), 1 when it failed to come up.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netns/programs.h"
#include "testing/ike_node.h"
#include "testing/netns.h"
#include "testing/node_hosts.h"
#include "testing/reference_service.h"
#include "world_fixtures.h"

namespace {

namespace fs = std::filesystem;
using testing_support::IkeNode;
using testing_support::NetworkNamespace;

constexpr int kUnavailable = 77;
constexpr const char* kResolver = "198.18.0.53";  // no host of the world answers it

// The nodes' echo delays in milliseconds, node by node in fixture order (repeating), so the
// demo's ranking has something to choose between; the last one never answers.
const std::vector<int> kProbeDelaysMs = {14, 22, 31, 38, 45, 57, 66, 79, 93, 118, 150, testing_support::kEchoLost};

int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

void WaitForStop() {
  char byte = 0;
  while (::read(stopPipe[0], &byte, 1) < 0 && errno == EINTR) {
  }
}

// The router's side lives on a thread of its own inside the router's namespace: the node's
// charon ends with the thread that started it, and the node hosts' interface belongs to the
// namespace of the thread that made it.
class RouterSide {
 public:
  RouterSide(const NetworkNamespace& router, testing_support::IkeNodeOptions node,
             std::vector<testing_support::NodeHost> hosts, bool closeIke)
      : thread_([this, &router, node = std::move(node), hosts = std::move(hosts), closeIke] {
          const bool entered = router.Run([&] { Serve(node, hosts, closeIke); });
          if (!entered) Report(false, "cannot enter the router's namespace");
        }) {}

  ~RouterSide() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Waits until the side is up or has failed; false with `why` on failure.
  bool WaitUp(std::string& why) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
    why = why_;
    return up_;
  }

 private:
  void Serve(const testing_support::IkeNodeOptions& options, const std::vector<testing_support::NodeHost>& hosts,
             bool closeIke) {
    // Replies to the client and IKE to the node cross this namespace.
    if (!(std::ofstream("/proc/sys/net/ipv4/ip_forward") << "1\n")) {
      Report(false, "cannot turn on forwarding in the router's namespace");
      return;
    }
    IkeNode node(options);
    if (!node.started()) {
      Report(false, "the VPN node: " + node.why());
      return;
    }
    // The routes to the node are the ones it made here; blackholes take their place.
    for (const std::string& address : closeIke ? options.serverAddresses : std::vector<std::string>{}) {
      const std::string ip = testing_support::netns_programs::IpProgram();
      if (testing_support::netns_programs::Run(ip, {"route", "replace", "blackhole", address + "/32"}).status != 0) {
        Report(false, "cannot close the way to " + address);
        return;
      }
    }
    testing_support::NodeHosts nodeHosts(hosts);
    if (!nodeHosts.started()) {
      Report(false, "the node hosts: " + nodeHosts.error());
      return;
    }
    Report(true, "");
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return stop_; });
  }

  void Report(bool up, const std::string& why) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      up_ = up;
      why_ = why;
      done_ = true;
    }
    changed_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  bool up_ = false;
  bool stop_ = false;
  std::string why_;
  std::thread thread_;
};

// Ends whatever still runs in `space` (a client the caller left running, its dialers and
// their charon), politely first.
void EndProcessesIn(const NetworkNamespace& space) {
  const std::string ip = testing_support::netns_programs::IpProgram();
  for (int round = 0; round < 40; ++round) {
    std::istringstream pids(testing_support::netns_programs::Run(ip, {"netns", "pids", space.name()}).output);
    bool any = false;
    for (int pid = 0; pids >> pid;) {
      any = true;
      ::kill(pid, round < 30 ? SIGTERM : SIGKILL);
    }
    if (!any) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

bool WriteClientEnvironment(const fs::path& state, const std::string& space, int servicePort) {
  const std::string service = "127.0.0.1:" + std::to_string(servicePort);
  const fs::path home = state / "home";
  std::error_code error;
  fs::create_directories(home, error);
  fs::create_directories(state / "system", error);
  if (!(std::ofstream(state / "namespace") << space << "\n")) return false;
  std::ofstream out(state / "client.env");
  out << "KESTRO_WEB_HOST=" << service << "\nKESTRO_CONTROL_HOST=" << service << "\nKESTRO_CHAT_HOST=" << service
      << "\nno_proxy=127.0.0.1,localhost\n"
      << "KESTRO_SYSTEM_ROOT=" << (state / "system").string() << "\nKESTRO_BROWSER_LOG=" << (state / "browser.log").string()
      << "\nHOME=" << home.string() << "\nXDG_CONFIG_HOME=" << (home / ".config").string()
      << "\nXDG_DATA_HOME=" << (home / ".local/share").string() << "\n";
  return static_cast<bool>(out.flush());
}

int Fail(const std::string& why, int status) {
  std::fprintf(stderr, "kestro-demo-world: %s\n", why.c_str());
  return status;
}

// The --run form: becomes `ip netns exec NAMESPACE PROGRAM ARGUMENTS` with the world's
// client environment.
int RunInside(const fs::path& state, char** program) {
  std::string space;
  std::ifstream(state / "namespace") >> space;
  std::ifstream environment(state / "client.env");
  if (space.empty() || !environment) return Fail("no world is up in " + state.string(), 1);
  for (std::string line; std::getline(environment, line);) {
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) ::setenv(line.substr(0, equals).c_str(), line.substr(equals + 1).c_str(), 1);
  }
  const std::string ip = testing_support::netns_programs::IpProgram();
  std::vector<char*> argv = {const_cast<char*>(ip.c_str()), const_cast<char*>("netns"), const_cast<char*>("exec"),
                             space.data()};
  for (char** argument = program; *argument != nullptr; ++argument) argv.push_back(*argument);
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  return Fail(std::string("cannot run ") + argv[0] + ": " + std::strerror(errno), 127);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path state;
  fs::path fixtures = testing_support::DefaultFixtures();
  bool closeIke = false;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--state") == 0 && hasValue) {
      state = argv[++i];
    } else if (std::strcmp(argv[i], "--fixtures") == 0 && hasValue) {
      fixtures = argv[++i];
    } else if (std::strcmp(argv[i], "--close-ike") == 0) {
      closeIke = true;
    } else if (std::strcmp(argv[i], "--run") == 0 && hasValue && !state.empty()) {
      return RunInside(state, argv + i + 1);
    } else {
      state.clear();
      break;
    }
  }
  if (state.empty() || !fs::is_directory(state)) {
    std::fprintf(stderr,
                 "usage: kestro-demo-world --state EXISTING-DIR [--fixtures DIR] [--close-ike]\n"
                 "       kestro-demo-world --state DIR-OF-A-WORLD --run PROGRAM [ARGUMENT...]\n");
    return 2;
  }

  if (::pipe2(stopPipe, O_CLOEXEC) != 0) return Fail("no pipe", 1);
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &stop, nullptr);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() == 1) return Fail("the process that started the world has ended", 1);

  std::string why;
  if (!testing_support::IkeAvailable(why)) return Fail(why, kUnavailable);

  const std::vector<demo_world::FixtureNode> nodes = demo_world::ReadFixtureNodes(fixtures);
  if (nodes.empty()) return Fail("no node with dotted addresses in " + (fixtures / "nodes.xml").string(), 1);
  testing_support::IkeNodeOptions node;
  node.tunnelTargets = demo_world::ReadGameServers(fixtures);
  std::vector<testing_support::NodeHost> hosts;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    node.serverAddresses.push_back(nodes[i].serverAddress);
    hosts.push_back({nodes[i].probeAddress, {kProbeDelaysMs[i % kProbeDelaysMs.size()]}});
  }

  NetworkNamespace router;
  NetworkNamespace client;
  if (!router.created() || !client.created()) return Fail("cannot make the network namespaces", 1);
  if (!client.AddEthernet(router)) return Fail("cannot link the client to the router", 1);
  if (!client.WriteResolvConf(std::string("nameserver ") + kResolver + "\n")) {
    return Fail("cannot write the client's resolver configuration", 1);
  }

  int status = 0;
  {
    RouterSide side(router, std::move(node), std::move(hosts), closeIke);
    testing_support::ServiceProcess service;
    if (!side.WaitUp(why)) {
      status = Fail(why, 1);
    } else {
      service = testing_support::StartServiceProcess(fixtures, state / "reports.jsonl",
                                                     {testing_support::netns_programs::IpProgram(), "netns", "exec",
                                                      client.name()});
      if (service.port == 0) {
        status = Fail("the reference service did not start in the client's namespace", 1);
      } else if (!WriteClientEnvironment(state, client.name(), service.port)) {
        status = Fail("cannot write " + (state / "client.env").string(), 1);
      } else {
        std::printf("ready %s\n", client.name().c_str());
        std::fflush(stdout);
        WaitForStop();
      }
    }
    testing_support::EndServiceProcess(service.pid);
    EndProcessesIn(client);
  }
  return status;
}
