// The system services the VPN dialer needs, started by the client at every start. The
// system's service names ("RasMan", "IKEEXT", ...) map to the host's counterparts in one
// table; a name without one is a service the host does not have and fails to open, as a
// missing service does. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform::services {

// Service states as the system numbers them.
inline constexpr std::uint32_t kStopped = 1;
inline constexpr std::uint32_t kStartPending = 2;
inline constexpr std::uint32_t kStopPending = 3;
inline constexpr std::uint32_t kRunning = 4;

struct Status {
  std::uint32_t state = 0;
  // Advances while a pending start makes progress.
  std::uint32_t checkPoint = 0;
  // How long the next step of a pending start may take, milliseconds.
  std::uint32_t waitHintMs = 0;
};

class Service {
 public:
  virtual ~Service() = default;  // closes the handle
  // False when the status cannot be read.
  virtual bool Query(Status& status) = 0;
  // Asks the manager to start the service without arguments and returns without waiting
  // for it; false when the request is refused.
  virtual bool Start() = 0;
};

class Manager {
 public:
  virtual ~Manager() = default;
  // The named service (the system's name); null when the host has none or it cannot be
  // opened.
  virtual std::unique_ptr<Service> Open(std::string_view systemName) = 0;
};

// The host's service manager; null when none runs.
std::unique_ptr<Manager> OpenManager();

// The host's counterpart of a system service name; empty when the host has none.
std::string_view HostUnit(std::string_view systemName);

}  // namespace platform::services
