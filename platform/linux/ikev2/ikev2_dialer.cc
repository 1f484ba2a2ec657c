// ikev2-dialer: the dial-up facility's dialer for IKEv2 entries. It reads the dial request
// on standard input, starts a charon daemon of its own (configuration in a private folder of
// the runtime directory, which becomes the daemon's /run), hands it the connection and the
// user's password over the daemon's control socket (never through a file or a command line),
// initiates and reports on standard output, one line each:
//   state N | error N | connected ipsec0 ADDRESS | disconnected
// The user is authenticated by EAP-MSCHAPv2, the node by a certificate issued by one of the
// host's trusted roots (trusted_roots.h). SIGTERM hangs up: the connection is deleted, the
// daemon ends and takes ipsec0 with it, and "disconnected" follows once the address is gone.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "file_io.h"
#include "host_path.h"
#include "ikev2/charon_instance.h"
#include "ikev2/dialer_request.h"
#include "ikev2/failure_reason.h"
#include "ikev2/trusted_roots.h"
#include "ikev2/vici_client.h"
#include "platform/places.h"
#include "ras/caller_watch.h"
#include "ras/dial_states.h"

namespace {

using namespace platform::ikev2;
using namespace std::chrono_literals;
using namespace platform::ras_host;

constexpr std::size_t kMaxRequest = 16 * 1024;
constexpr const char* kConnection = "kestro";
// An earlier connection's daemon may still be taking ipsec0 down.
constexpr auto kTunnelFreeLimit = 10s;
constexpr auto kAddressLimit = 5s;
constexpr auto kPollStep = 20ms;
constexpr auto kAddressRemovalLimit = 1s;
constexpr auto kRemovalPollStep = 2ms;
constexpr auto kRemovalSettle = 5ms;
constexpr int kDeletedStopGraceMs = 250;
constexpr const char* kTerminateTimeout = "3000";

void Report(const std::string& line) { platform::linux_host::WriteAll(STDOUT_FILENO, line + "\n"); }

void Explain(const std::string& text) { std::fprintf(stderr, "ikev2-dialer: %s\n", text.c_str()); }

// The IPv4 address on ipsec0, or nothing.
std::string TunnelAddress() {
  ifaddrs* addresses = nullptr;
  std::string found;
  if (::getifaddrs(&addresses) != 0) return found;
  for (ifaddrs* item = addresses; item != nullptr && found.empty(); item = item->ifa_next) {
    if (item->ifa_addr == nullptr || item->ifa_addr->sa_family != AF_INET) continue;
    if (std::string(item->ifa_name) != kTunnelInterface) continue;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(item->ifa_addr)->sin_addr, text, sizeof text)) {
      found = text;
    }
  }
  ::freeifaddrs(addresses);
  return found;
}

// Ends a dial: the daemon and the private folder go first, so that once the report is read
// nothing of the attempt is left.
class Dial {
 public:
  explicit Dial(int hangUpFd) : hangUpFd_(hangUpFd) {}
  ~Dial() { Clear(); }

  [[noreturn]] void Fail(long error, const std::string& why) {
    Explain(why + " (error " + std::to_string(error) + ")");
    Clear();
    Report("error " + std::to_string(error));
    std::exit(1);
  }

  // A hang-up before the connection was reported: nothing to report, as the line is idle.
  [[noreturn]] void Abandon() {
    Clear();
    std::exit(0);
  }

  [[noreturn]] void Disconnect(bool deleteConnection) {
    if (deleteConnection && client_) {
      client_->SetAbort(-1);
      ViciSection ignored;
      client_->Command("terminate", ViciWriter().Value("ike", kConnection).Value("timeout", kTerminateTimeout),
                       ignored);
      WaitForAddressRemoved();
      // The connection is gone: should the daemon still wait its second for word of the
      // address's removal, ending it outright loses nothing.
      if (charon_) charon_->Stop(kDeletedStopGraceMs);
    }
    Clear();
    WaitForTunnelGone();
    Report("disconnected");
    std::exit(0);
  }

  void Run(const DialerRequest& request);

 private:
  void Clear() {
    client_.reset();
    events_.reset();
    if (charon_) charon_->Stop();
    charon_.reset();
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
      folder_.clear();
    }
  }

  bool HungUpWithin(std::chrono::milliseconds wait) const {
    pollfd hangUp{hangUpFd_, POLLIN, 0};
    return ::poll(&hangUp, 1, static_cast<int>(wait.count())) > 0;
  }

  static bool TunnelExists() { return ::if_nametoindex(kTunnelInterface) != 0; }

  // charon answers the terminate as it begins to destroy the connection, and removes the
  // virtual address from ipsec0 after that, waiting for the kernel's word that it is gone.
  // Ended in between, charon stops its event loop first and then waits a full second for
  // word that can no longer come.
  static void WaitForAddressRemoved() {
    for (auto waited = 0ms; waited < kAddressRemovalLimit && !TunnelAddress().empty(); waited += kRemovalPollStep) {
      std::this_thread::sleep_for(kRemovalPollStep);
    }
    // The kernel's word reaches charon's event loop a moment after the address has gone.
    std::this_thread::sleep_for(kRemovalSettle);
  }

  void WaitForTunnelGone() const {
    for (auto waited = 0ms; waited < kTunnelFreeLimit && TunnelExists(); waited += kPollStep) {
      std::this_thread::sleep_for(kPollStep);
    }
  }

  std::string MakeFolder();
  void StartCharon();
  void Load(const DialerRequest& request, const std::string& serverAddress);
  void Initiate();
  std::string VirtualAddress();
  [[noreturn]] void StayConnected();

  const int hangUpFd_;
  std::string folder_;
  std::unique_ptr<CharonInstance> charon_;
  std::unique_ptr<ViciClient> client_;
  std::unique_ptr<ViciClient> events_;
};


// The server's IPv4 address; the daemon is given the address so that a name that does not
// resolve is told apart from a node that does not answer.
std::optional<std::string> Resolve(const std::string& server) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(server.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  char text[INET_ADDRSTRLEN] = {};
  auto* address = reinterpret_cast<sockaddr_in*>(found->ai_addr);
  bool ok = ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
  ::freeaddrinfo(found);
  if (!ok) return std::nullopt;
  return std::string(text);
}

std::string Dial::MakeFolder() {
  std::string parent = platform::linux_host::HostPath(platform::places::RuntimeDirectory()) + "/ikev2";
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  std::string folder = parent + "/" + std::to_string(::getpid());
  std::filesystem::remove_all(folder, error);  // a folder a dead dialer with this PID left
  if (::mkdir(folder.c_str(), 0700) != 0) Fail(kErrorDeviceDoesNotExist, "cannot make the private folder " + folder);
  folder_ = folder;
  return folder;
}

void Dial::StartCharon() {
  for (auto waited = 0ms; TunnelExists(); waited += kPollStep) {
    if (waited >= kTunnelFreeLimit) {
      Fail(kErrorPortAlreadyOpen, std::string(kTunnelInterface) + " is held by another IKEv2 connection");
    }
    if (HungUpWithin(kPollStep)) Abandon();
  }
  CharonSettings settings;
  settings.folder = MakeFolder();
  std::string why;
  charon_ = CharonInstance::Start(settings, why);
  if (!charon_) Fail(kErrorDeviceDoesNotExist, why);
  client_ = ViciClient::Connect(charon_->viciSocket());
  if (!client_) Fail(kErrorDeviceDoesNotExist, "charon's control socket does not answer");
  client_->SetAbort(hangUpFd_);
}

void Dial::Load(const DialerRequest& request, const std::string& serverAddress) {
  std::vector<std::string> roots = TrustedRoots();
  if (roots.empty()) {
    Fail(kErrorCredentialsUnacceptable,
         "no trusted root certificate for node connections in " + TrustedRootsFolder() + " (certmgr -add adds one)");
  }
  const std::string identity = request.Identity();
  ViciWriter secret;
  secret.Value("type", "EAP").Value("data", request.password).List("owners", {identity});
  ViciWriter connection;
  connection.BeginSection(kConnection)
      .Value("version", "2")
      .List("remote_addrs", {serverAddress})
      .List("vips", {"0.0.0.0"})
      .BeginSection("local")
      .Value("auth", "eap-mschapv2")
      .Value("eap_id", identity)
      .EndSection()
      .BeginSection("remote")
      .Value("auth", "pubkey")
      .Value("id", request.server)  // the node's certificate must name the address dialed
      .List("cacerts", roots)
      .EndSection()
      .BeginSection("children")
      .BeginSection(kConnection)
      // Any address may be a game's: the engine's routes, not the selector, decide what
      // enters the tunnel (charon's own route for it is never looked up, charon_instance.h).
      .List("remote_ts", {"0.0.0.0/0"})
      .EndSection()
      .EndSection()
      .EndSection();
  for (auto [command, message] : {std::pair{"load-shared", &secret}, std::pair{"load-conn", &connection}}) {
    ViciSection response;
    ViciClient::Result result = client_->Command(command, *message, response);
    if (result == ViciClient::Result::Aborted) Abandon();
    if (result != ViciClient::Result::Ok || response.Get("success") != "yes") {
      Fail(kErrorDeviceDoesNotExist, std::string("charon refused ") + command + ": " + response.Get("errmsg"));
    }
  }
}

void Dial::Initiate() {
  if (client_->Register("control-log") != ViciClient::Result::Ok) {
    Fail(kErrorDeviceDoesNotExist, "charon refused the control-log registration");
  }
  Report("state " + std::to_string(kStateConnectDevice));
  FailureReason reason;
  bool answered = false;
  bool authenticated = false;
  auto follow = [&](const std::string& name, const ViciSection& event) {
    if (name != "control-log") return;
    const std::string message = event.Get("msg");
    reason.See(message);
    if (!answered && message.find("parsed IKE_SA_INIT response") != std::string::npos) {
      answered = true;
      for (std::uint32_t state : {kStateDeviceConnected, kStateAllDevicesConnected, kStateAuthenticate}) {
        Report("state " + std::to_string(state));
      }
    }
    if (!authenticated && message.find("IKE_SA " + std::string(kConnection) + "[") != std::string::npos &&
        message.find("established") != std::string::npos) {
      authenticated = true;
      Report("state " + std::to_string(kStateAuthenticated));
    }
  };
  ViciSection response;
  ViciClient::Result result = client_->Command(
      "initiate", ViciWriter().Value("child", kConnection).Value("ike", kConnection).Value("timeout", "0"),
      response, follow);
  if (result == ViciClient::Result::Aborted) Abandon();
  if (result != ViciClient::Result::Ok) Fail(kErrorVpnFailed, "charon's control socket broke during the attempt");
  if (response.Get("success") != "yes") {
    Fail(reason.Error(), "the connection was not established: " + response.Get("errmsg"));
  }
  if (!authenticated) Report("state " + std::to_string(kStateAuthenticated));
}

// The virtual address the node assigned, as charon put it on ipsec0.
std::string Dial::VirtualAddress() {
  for (auto waited = 0ms; waited < kAddressLimit; waited += kPollStep) {
    std::string found = TunnelAddress();
    if (!found.empty()) return found;
    if (HungUpWithin(kPollStep)) Disconnect(true);
  }
  Fail(kErrorVpnFailed, "the node assigned no virtual address");
}

void Dial::StayConnected() {
  events_ = ViciClient::Connect(charon_->viciSocket());
  if (!events_ || events_->Register("ike-updown") != ViciClient::Result::Ok) {
    Fail(kErrorVpnFailed, "cannot follow the connection's state");
  }
  events_->SetAbort(hangUpFd_);
  Report("state " + std::to_string(kStateProjected));
  const std::string address = VirtualAddress();
  // The address is on ipsec0: the settings are applied, the last state before connected.
  Report("state " + std::to_string(kStateApplySettings));
  Report("connected " + std::string(kTunnelInterface) + " " + address);
  for (;;) {
    std::string name;
    ViciSection event;
    ViciClient::Result result = events_->NextEvent(name, event);
    if (result == ViciClient::Result::Aborted) Disconnect(true);
    // The daemon gone, or the node deleted the connection: the line is down.
    if (result == ViciClient::Result::Failed) Disconnect(false);
    if (name == "ike-updown" && event.Get("up") != "yes") Disconnect(false);
  }
}

void Dial::Run(const DialerRequest& request) {
  Report("state " + std::to_string(kStateOpenPort));
  if (::geteuid() != 0) Fail(kErrorDeviceDoesNotExist, "IKEv2 needs root: charon brings up a TUN device");
  if (::access("/dev/net/tun", R_OK | W_OK) != 0) Fail(kErrorDeviceDoesNotExist, "no /dev/net/tun for ipsec0");
  auto serverAddress = Resolve(request.server);
  if (!serverAddress) Fail(kErrorServerNameNotResolved, "the server name does not resolve");
  StartCharon();
  Report("state " + std::to_string(kStatePortOpened));
  Load(request, *serverAddress);
  Initiate();
  StayConnected();
}

}  // namespace

int main() {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t hangUp;
  sigemptyset(&hangUp);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&hangUp, signal);
  ::sigprocmask(SIG_BLOCK, &hangUp, nullptr);
  int hangUpFd = ::signalfd(-1, &hangUp, SFD_CLOEXEC);

  auto text = platform::linux_host::ReadToEnd(STDIN_FILENO, kMaxRequest);
  auto request = text ? ParseDialerRequest(*text) : std::nullopt;
  // The request held the password: nothing of it stays in memory longer than needed.
  if (text) std::fill(text->begin(), text->end(), '\0');
  if (!request || hangUpFd < 0) {
    Explain("no readable dial request");
    Report("error 87");
    return 1;
  }
  if (request->caller && !platform::ras_host::HangUpWhenCallerEnds(*request->caller)) {
    Explain("cannot watch the program that dialed");
    Report("error " + std::to_string(kErrorDeviceDoesNotExist));
    return 1;
  }
  Dial dial(hangUpFd);
  dial.Run(*request);
}
