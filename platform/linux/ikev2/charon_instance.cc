#include "ikev2/charon_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "child_process.h"
#include "file_io.h"
#include "ikev2/vici_client.h"

namespace platform::ikev2 {
namespace {

using namespace std::chrono_literals;

// The daemon's view of its folder, mounted over its /run.
constexpr const char* kPrivateRun = "/run";
constexpr auto kStartLimit = 15s;
constexpr auto kPollStep = 20ms;
// A hang-up waits for the daemon's end, which takes a few tens of milliseconds.
constexpr auto kStopPollStep = 5ms;

// kernel-libipsec must come before kernel-netlink: the first kernel interface loaded does
// the ESP, and this kernel has none of its own.
constexpr const char* kPlugins =
    "random nonce openssl pem pkcs1 pkcs8 x509 revocation constraints pubkey kdf "
    "kernel-libipsec kernel-netlink socket-default vici eap-identity eap-mschapv2";

// The table the selector routes go to when they are not to be used, and the mark the rule
// leading there asks for. Neither is charon's usual 220, so a host's own strongSwan keeps its
// table to itself; nothing on the host sets the mark.
constexpr const char* kUnusedRoutingTable = "19283";
constexpr const char* kUnsetMark = "0x4b53";

std::string Configuration(const CharonSettings& settings) {
  std::string logging = settings.logToFile
                            ? "  filelog {\n    file {\n      path = " + std::string(kPrivateRun) +
                                  "/charon.log\n      default = 1\n    }\n  }\n"
                            : "  filelog {\n    stderr {\n      default = -1\n    }\n  }\n";
  std::string routing;
  std::string netlink;
  if (!settings.selectorRoutesInUse) {
    routing = "  routing_table = " + std::string(kUnusedRoutingTable) + "\n";
    netlink = "    kernel-netlink {\n      fwmark = " + std::string(kUnsetMark) + "\n    }\n";
  }
  return "charon {\n"
         "  load_modular = no\n"
         "  load = " + std::string(kPlugins) + "\n" +
         routing +
         "  retransmit_tries = " + std::to_string(settings.retransmitTries) + "\n" +
         "  retransmit_timeout = 1.0\n"
         "  retransmit_base = 1.4\n"
         "  plugins {\n" +
         netlink +
         "    vici {\n"
         "      socket = unix://" + kPrivateRun + "/charon.vici\n"
         "    }\n"
         "  }\n" +
         logging + "}\n";
}

}  // namespace

std::unique_ptr<CharonInstance> CharonInstance::Start(const CharonSettings& settings, std::string& why) {
  if (::access(kCharonProgram, X_OK) != 0) {
    why = std::string("strongSwan's charon is not installed (") + kCharonProgram + ")";
    return nullptr;
  }
  if (!linux_host::ReplaceFile(settings.folder + "/strongswan.conf", Configuration(settings), 0600)) {
    why = "cannot write charon's configuration in " + settings.folder;
    return nullptr;
  }
  int namespaceFd = -1;
  if (!settings.networkNamespace.empty()) {
    namespaceFd = ::open(settings.networkNamespace.c_str(), O_RDONLY | O_CLOEXEC);
    if (namespaceFd < 0) {
      why = "cannot open the network namespace " + settings.networkNamespace;
      return nullptr;
    }
  }
  // The daemon ends with the thread that started it, sees the dial's folder as its /run and
  // keeps nothing of ours on its standard input and output.
  linux_host::ChildRequest request;
  request.program = kCharonProgram;
  request.output = linux_host::ChildOutput::Null;
  request.environment = {{"STRONGSWAN_CONF=" + std::string(kPrivateRun) + "/strongswan.conf",
                          "PATH=/usr/sbin:/usr/bin:/sbin:/bin"}};
  request.endWithCaller = true;
  request.networkNamespace = namespaceFd;
  request.privateBinds = {{settings.folder, kPrivateRun}};
  linux_host::Child child = linux_host::StartChild(request);
  if (namespaceFd >= 0) ::close(namespaceFd);
  if (!child.started()) {
    why = std::string("cannot start charon: ") + std::strerror(child.error);
    return nullptr;
  }
  std::unique_ptr<CharonInstance> instance(new CharonInstance(child.pid, settings.folder + "/charon.vici"));
  for (auto waited = 0ms; waited < kStartLimit; waited += kPollStep) {
    if (!instance->Running()) {
      why = "charon ended at its start (another charon or TUN device " + std::string(kTunnelInterface) +
            " in the way, or a plugin missing)";
      return nullptr;
    }
    if (ViciClient::Connect(instance->viciSocket())) return instance;
    std::this_thread::sleep_for(kPollStep);
  }
  why = "charon did not open its control socket";
  return nullptr;
}

CharonInstance::~CharonInstance() { Stop(); }

bool CharonInstance::Running() {
  if (pid_ <= 0) return false;
  if (!linux_host::ReapChild(pid_, false)) return true;
  pid_ = -1;
  return false;
}

void CharonInstance::Stop(int graceMs) {
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  for (auto waited = 0ms; waited < std::chrono::milliseconds(graceMs); waited += kStopPollStep) {
    if (!Running()) return;
    std::this_thread::sleep_for(kStopPollStep);
  }
  ::kill(pid_, SIGKILL);
  linux_host::WaitChild(pid_);
  pid_ = -1;
}

}  // namespace platform::ikev2
