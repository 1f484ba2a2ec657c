#include "platform/services.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"

namespace platform::services {
namespace {

// The system's services and their counterparts here. The IKEv2 dialer runs a charon of its
// own and the dial-up stand-ins need no daemon, so most have none; the event log is the
// journal. Network managers are deliberately not mapped: starting one would take over the
// interfaces the dialers bring up.
struct UnitOf {
  std::string_view systemName;
  std::string_view unit;
};
constexpr std::array<UnitOf, 10> kUnits{{
    {"PolicyAgent", ""},
    {"IKEEXT", ""},
    {"BFE", ""},
    {"EventLog", "systemd-journald.service"},
    {"SstpSvc", ""},
    {"TapiSrv", ""},
    {"RasMan", ""},
    {"RasAuto", ""},
    {"RpcLocator", ""},
    {"Netman", ""},
}};

constexpr const char* kSystemctl = "/usr/bin/systemctl";
// systemd gives no progress marks; a pending start may take its unit's start time-out.
constexpr std::uint32_t kDefaultWaitHintMs = 90000;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                std::tolower(static_cast<unsigned char>(y)); });
}

// Runs systemctl with `arguments`; its standard output, or nothing when it fails.
std::optional<std::string> Systemctl(std::vector<std::string> arguments) {
  linux_host::ChildRequest request;
  request.program = kSystemctl;
  request.arguments = std::move(arguments);
  linux_host::Child child = linux_host::StartChild(request);
  if (!child.started()) return std::nullopt;
  std::string output;
  std::array<char, 512> buffer;
  for (;;) {
    ssize_t got = ::read(child.output, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    output.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(child.output);
  if (linux_host::WaitChild(child.pid) != 0) return std::nullopt;
  return output;
}

// "Key=value" lines of `systemctl show`.
std::string Property(const std::string& shown, std::string_view key) {
  std::size_t at = 0;
  while (at < shown.size()) {
    std::size_t end = shown.find('\n', at);
    if (end == std::string::npos) end = shown.size();
    std::string_view line(shown.data() + at, end - at);
    if (line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=') {
      return std::string(line.substr(key.size() + 1));
    }
    at = end + 1;
  }
  return {};
}

// "1min 30s", "90s", "infinity": only plain second counts are read; anything else keeps the
// default.
std::uint32_t WaitHintOf(const std::string& timeout) {
  if (timeout.empty() || timeout.back() != 's' || timeout.find(' ') != std::string::npos) return kDefaultWaitHintMs;
  char* end = nullptr;
  unsigned long seconds = std::strtoul(timeout.c_str(), &end, 10);
  if (end != timeout.c_str() + timeout.size() - 1 || seconds == 0) return kDefaultWaitHintMs;
  return static_cast<std::uint32_t>(std::min<unsigned long>(seconds, 3600) * 1000);
}

std::uint32_t StateOf(const std::string& active) {
  if (active == "active" || active == "reloading") return kRunning;
  if (active == "activating") return kStartPending;
  if (active == "deactivating") return kStopPending;
  return kStopped;
}

class Unit : public Service {
 public:
  explicit Unit(std::string unit) : unit_(std::move(unit)) {}

  bool Query(Status& status) override {
    auto shown = Systemctl({"show", "--property=ActiveState,TimeoutStartUSec", "--", unit_});
    if (!shown) return false;
    std::string active = Property(*shown, "ActiveState");
    if (active.empty()) return false;
    status.state = StateOf(active);
    status.checkPoint = 0;
    status.waitHintMs = WaitHintOf(Property(*shown, "TimeoutStartUSec"));
    return true;
  }

  bool Start() override { return Systemctl({"start", "--no-block", "--", unit_}).has_value(); }

 private:
  std::string unit_;
};

class Systemd : public Manager {
 public:
  std::unique_ptr<Service> Open(std::string_view systemName) override {
    std::string_view unit = HostUnit(systemName);
    if (unit.empty()) return nullptr;
    auto shown = Systemctl({"show", "--property=LoadState", "--", std::string(unit)});
    if (!shown || Property(*shown, "LoadState") != "loaded") return nullptr;
    return std::make_unique<Unit>(std::string(unit));
  }
};

}  // namespace

std::string_view HostUnit(std::string_view systemName) {
  for (const UnitOf& entry : kUnits) {
    if (EqualsNoCase(entry.systemName, systemName)) return entry.unit;
  }
  return {};
}

std::unique_ptr<Manager> OpenManager() {
  // systemd's own test for "booted with systemd".
  if (::access("/run/systemd/system", F_OK) != 0 || ::access(kSystemctl, X_OK) != 0) return nullptr;
  return std::make_unique<Systemd>();
}

}  // namespace platform::services
