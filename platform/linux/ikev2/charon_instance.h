// One charon daemon of our own: its configuration written into a private folder that becomes
// the daemon's /run (its pid file path is compiled in, so two daemons on one machine each
// need their own), started in a private mount namespace and ended with this object. It
// dies with the thread that started it, so a dialer killed outright leaves no daemon. An
// object is used by one thread at a time.
#pragma once

#include <memory>
#include <string>

namespace platform::ikev2 {

// Where Debian installs the daemon.
inline constexpr const char* kCharonProgram = "/usr/lib/ipsec/charon";

// The TUN device the kernel-libipsec plugin makes; its name is fixed by the plugin.
inline constexpr const char* kTunnelInterface = "ipsec0";

// How long a daemon asked to end may take before it is ended outright.
inline constexpr int kStopGraceMs = 5000;

struct CharonSettings {
  std::string folder;          // host path of an existing folder only root can enter
  // kernel-libipsec routes every CHILD_SA's remote traffic selector into ipsec0 (for a
  // client asking for 0.0.0.0/0, a default route) and fails the CHILD_SA when it cannot; the
  // option install_routes is the kernel's own IPsec backend's and changes nothing here.
  // True: those routes go into charon's usual table 220, which a rule makes every packet
  // look up first. False: they go into a table of this daemon's own whose rule asks for a
  // mark no packet carries, so the host routes as if they did not exist.
  bool selectorRoutesInUse = false;
  int retransmitTries = 4;     // with a 1 s first wait growing by 1.4: about 11 s in all
  std::string networkNamespace;  // host path of a namespace to enter (/run/netns/NAME), or empty
  bool logToFile = false;      // charon.log in the folder (never holds secrets at this level)
};

class CharonInstance {
 public:
  // Writes strongswan.conf into the folder, starts charon with it and waits until its VICI
  // socket answers. Nothing, with `why`, when charon is missing, cannot start or ends early.
  static std::unique_ptr<CharonInstance> Start(const CharonSettings& settings, std::string& why);

  // Stops the daemon (see Stop).
  ~CharonInstance();
  CharonInstance(const CharonInstance&) = delete;
  CharonInstance& operator=(const CharonInstance&) = delete;

  // The VICI socket as this process reaches it (host path).
  const std::string& viciSocket() const { return viciSocket_; }
  int pid() const { return pid_; }

  // True while the daemon runs (it is reaped once it has ended).
  bool Running();

  // Asks the daemon to end, ends it after `graceMs` milliseconds if it does not, and waits
  // for it; its TUN device goes with it. Safe to call more than once.
  void Stop(int graceMs = kStopGraceMs);

 private:
  CharonInstance(int pid, std::string viciSocket) : pid_(pid), viciSocket_(std::move(viciSocket)) {}

  int pid_;
  std::string viciSocket_;
};

}  // namespace platform::ikev2
