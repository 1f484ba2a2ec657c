// The reference service for tests: starts kestro-service on a free loopback port, points the
// client's hosts at it for the life of the object, and ends it (SIGTERM) afterwards.
//
// While it lives, KESTRO_WEB_HOST, KESTRO_CONTROL_HOST and KESTRO_CHAT_HOST name
// "127.0.0.1:PORT", and no_proxy keeps a proxy of the environment out of loopback traffic.
// One object at a time per test program (the environment is process-wide).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class ScopedEnvironment;

// The shared fixture folder (testing/fixtures of the source tree).
std::filesystem::path DefaultFixtures();

// kestro-service as a process of its own.
struct ServiceProcess {
  int pid = -1;  // -1 when it could not start
  int port = 0;  // 0 when it did not announce its port
};

// Starts kestro-service serving `fixtures`, recording reports to `record` when it is given,
// through `launcher` when that is not empty (e.g. `ip netns exec NAME`, to serve another
// namespace's loopback), and waits for it to announce its port. It stays up until
// EndServiceProcess.
ServiceProcess StartServiceProcess(const std::filesystem::path& fixtures, const std::filesystem::path& record,
                                   std::vector<std::string> launcher = {});

// Ends the service (SIGTERM) and waits for it.
void EndServiceProcess(int pid);

class ReferenceService {
 public:
  // Serves `fixtures`; reports go to `record` when it is given. A service that cannot start
  // fails the running test (port() is then 0).
  explicit ReferenceService(const std::filesystem::path& fixtures = DefaultFixtures(),
                            const std::filesystem::path& record = {});
  ~ReferenceService();
  ReferenceService(const ReferenceService&) = delete;
  ReferenceService& operator=(const ReferenceService&) = delete;

  int port() const { return port_; }
  // "127.0.0.1:PORT".
  std::string host() const;
  // "http://127.0.0.1:PORT" + path.
  std::string Url(std::string_view pathAndQuery) const;

  // Sends a control request ("set?path=/vpn/serverload_sp.html&status=500") and returns the
  // answer's body; empty when it is not answered.
  std::string Control(std::string_view request) const;
  // How many requests `path` has received.
  int RequestCount(std::string_view path) const;
  // The last request target (path and raw query) of `path`.
  std::string LastTarget(std::string_view path) const;
  // The user agent of the last request of `path`.
  std::string LastAgent(std::string_view path) const;

 private:
  int pid_ = -1;
  int port_ = 0;
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

}  // namespace testing_support
