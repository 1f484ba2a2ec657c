// kestro-wine-netns: runs a Windows program under Wine inside a network namespace of its own,
// with node hosts answering echoes there, and takes everything down afterwards.
//
//   kestro-wine-netns --prefix DIR [--host ADDRESS=DELAY]... [--service FIXTURES] [--limit-ms N]
//                     -- PROGRAM ARGS...
//
// DELAY is the host's reply delay in milliseconds, or "lost" for a host that never answers.
// The whole process moves into a fresh network namespace (only loopback, and the hosts'
// routes through a TUN interface), starts a wineserver of its own there for the Wine prefix
// DIR (made with wineboot on first use and kept for later runs; one run at a time uses it),
// and runs PROGRAM (e.g. `wine test.exe`) with KESTRO_NODE_HOSTS holding the hosts as given,
// blank-separated, so the program knows what answers. With --service the reference service
// (kestro-service) serves FIXTURES on the namespace's loopback, named to the program in
// KESTRO_TEST_SERVICE ("127.0.0.1:PORT"). It exits with the program's status
// (1 when it outlived its limit), or 77 with the reason when this machine cannot make the
// namespace. The namespace, its TUN interface and every Wine process go when it ends; if it
// is killed, the system ends the server and with it the rest.
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "netns/wine_server.h"
#include "testing/child_process.h"
#include "testing/netns.h"
#include "testing/node_hosts.h"
#include "testing/reference_service.h"

namespace {

namespace wine_netns = testing_support::wine_netns;

constexpr int kSkipped = 77;
constexpr int kBootLimitMs = 180000;
// Marks a prefix whose first boot finished; a prefix without it is made again.
constexpr const char* kBootedMark = ".kestro-booted";

struct Request {
  std::string prefix;
  std::vector<std::string> hostSpecs;
  std::vector<testing_support::NodeHost> hosts;
  std::string serviceFixtures;  // empty: no service
  int limitMs = 600000;
  std::vector<std::string> program;
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "kestro-wine-netns: %s\n", why.c_str());
  return 1;
}

bool ParseHost(const std::string& spec, testing_support::NodeHost& host) {
  const std::size_t equals = spec.find('=');
  if (equals == std::string::npos || equals == 0) return false;
  host.address = spec.substr(0, equals);
  const std::string delay = spec.substr(equals + 1);
  if (delay == "lost") return true;  // no delays: never answers
  if (delay.empty() || delay.find_first_not_of("0123456789") != std::string::npos || delay.size() > 6) return false;
  host.replyDelaysMs = {std::stoi(delay)};
  return true;
}

bool ParseArguments(int argc, char** argv, Request& request) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (option == "--prefix") {
      request.prefix = std::filesystem::absolute(value).lexically_normal().string();
    } else if (option == "--host") {
      testing_support::NodeHost host;
      if (!ParseHost(value, host)) return false;
      request.hostSpecs.push_back(value);
      request.hosts.push_back(host);
    } else if (option == "--service") {
      request.serviceFixtures = value;
    } else if (option == "--limit-ms" && value.find_first_not_of("0123456789") == std::string::npos &&
               value.size() < 9) {
      request.limitMs = std::stoi(value);
    } else {
      return false;
    }
  }
  for (++i; i < argc; ++i) request.program.emplace_back(argv[i]);
  return !request.prefix.empty() && !request.program.empty();
}

// Output of Wine's own programs goes nowhere: a service they start keeps what it inherits
// open, and whoever reads this program's output would wait for it.
const testing_support::ChildProcess::Options& Quiet() {
  static const testing_support::ChildProcess::Options quiet{{}, "/dev/null", "/dev/null", false};
  return quiet;
}

// The reference service on the namespace's loopback for as long as the object lives.
class Service {
 public:
  explicit Service(const std::string& fixtures) {
    if (fixtures.empty()) return;
    process_ = testing_support::StartServiceProcess(fixtures, {});
    if (process_.port > 0) {
      ::setenv("KESTRO_TEST_SERVICE", ("127.0.0.1:" + std::to_string(process_.port)).c_str(), 1);
    }
  }
  ~Service() { testing_support::EndServiceProcess(process_.pid); }
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  int port() const { return process_.port; }

 private:
  testing_support::ServiceProcess process_;
};

bool Booted(const std::string& prefix) { return std::filesystem::exists(std::filesystem::path(prefix) / kBootedMark); }

// Missing, empty, or holding what wineboot makes first.
bool LooksLikeAPrefix(const std::string& prefix) {
  const std::filesystem::path folder(prefix);
  std::error_code error;
  if (!std::filesystem::exists(folder, error) || std::filesystem::is_empty(folder, error)) return true;
  return std::filesystem::exists(folder / "system.reg", error) || std::filesystem::exists(folder / "drive_c", error);
}

int RunInsideServer(const Request& request, bool fresh) {
  wine_netns::WineServer server(request.prefix);
  if (!server.started()) return Fail(server.error());
  if (fresh) {
    if (!testing_support::RunToEnd({"wineboot", "-i"}, Quiet(), kBootLimitMs).ExitedWith(0)) {
      return Fail("wineboot -i could not make " + request.prefix);
    }
    std::ofstream(std::filesystem::path(request.prefix) / kBootedMark) << "made by kestro-wine-netns\n";
  } else if (!testing_support::RunToEnd({"wineboot"}, Quiet(), kBootLimitMs).ExitedWith(0)) {
    return Fail("wineboot could not start " + request.prefix);
  }
  testing_support::ChildProcess program(request.program);
  if (!program.started()) return Fail("cannot run " + request.program[0] + ": " + program.error());
  const std::optional<testing_support::ChildEnd> end = program.WaitFor(request.limitMs);
  if (!end) {
    program.Kill();
    return Fail(request.program[0] + " did not end within " + std::to_string(request.limitMs) + " ms");
  }
  if (end->signalled) std::fprintf(stderr, "kestro-wine-netns: %s\n", end->Describe().c_str());
  return end->ShellStatus();
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (!ParseArguments(argc, argv, request)) {
    std::fprintf(stderr,
                 "usage: kestro-wine-netns --prefix DIR [--host ADDRESS=DELAY|lost]... [--service FIXTURES] "
                 "[--limit-ms N] -- PROGRAM ARGS...\n");
    return 2;
  }
  // First, while this process has one thread: the namespace everything started later shares.
  const testing_support::ProcessIsolation& isolation = testing_support::IsolatedProcess();
  if (!isolation.isolated) {
    std::printf("kestro-wine-netns: skipped: %s\n", isolation.why.c_str());
    return kSkipped;
  }
  if (::access("/dev/net/tun", R_OK | W_OK) != 0) {
    std::printf("kestro-wine-netns: skipped: no /dev/net/tun for the node hosts\n");
    return kSkipped;
  }
  wine_netns::NamespaceGuard guard;
  if (!guard.started()) return Fail("cannot start the namespace's guard");

  // One run at a time per prefix: a wineserver serves one prefix, and the first run makes it.
  const std::string lockPath = request.prefix + ".lock";
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) return Fail("cannot lock " + lockPath);
  const bool fresh = !Booted(request.prefix);
  if (fresh) {
    // A prefix whose first boot did not finish is made again; a folder that is no Wine
    // prefix at all is left alone.
    if (!LooksLikeAPrefix(request.prefix)) return Fail(request.prefix + " is no Wine prefix; give an empty or new folder");
    std::error_code ignored;
    std::filesystem::remove_all(request.prefix, ignored);
    std::filesystem::create_directories(request.prefix, ignored);
  }
  ::setenv("WINEPREFIX", request.prefix.c_str(), 1);
  std::string hostList;
  for (const std::string& spec : request.hostSpecs) hostList += (hostList.empty() ? "" : " ") + spec;
  ::setenv("KESTRO_NODE_HOSTS", hostList.c_str(), 1);
  // A service named from outside is on another namespace's loopback: nothing here.
  ::unsetenv("KESTRO_TEST_SERVICE");

  int status = 0;
  {
    testing_support::NodeHosts hosts(request.hosts);
    if (!hosts.started()) return Fail("node hosts: " + hosts.error());
    const Service service(request.serviceFixtures);
    if (!request.serviceFixtures.empty() && service.port() <= 0) return Fail("the reference service did not start");
    status = RunInsideServer(request, fresh);
  }
  if (!guard.End() && status == 0) status = Fail("Wine processes outlived their server");
  return status;
}
