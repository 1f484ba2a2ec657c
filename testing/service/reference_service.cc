#include "testing/reference_service.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/inet.h"
#include "service_process.h"
#include "testing/scoped_environment.h"

namespace testing_support {

std::filesystem::path DefaultFixtures() { return KESTRO_FIXTURES_DIR; }

int AnnouncedPort(std::string_view line) {
  constexpr std::string_view prefix = "listening on 127.0.0.1:";
  if (!line.starts_with(prefix)) return 0;
  return std::atoi(std::string(line.substr(prefix.size())).c_str());
}

ReferenceService::ReferenceService(const std::filesystem::path& fixtures, const std::filesystem::path& record) {
  const ServiceProcess service = StartServiceProcess(fixtures, record);
  pid_ = service.pid;
  port_ = service.port;
  if (pid_ <= 0) {
    ADD_FAILURE() << "cannot start " << KESTRO_SERVICE_PATH;
    return;
  }
  // The pid is kept, so the destructor still ends the silent child; the environment stays
  // untouched.
  if (port_ == 0) {
    ADD_FAILURE() << "the reference service did not announce its port";
    return;
  }
  for (const char* name : {"KESTRO_WEB_HOST", "KESTRO_CONTROL_HOST", "KESTRO_CHAT_HOST"}) {
    environment_.push_back(std::make_unique<ScopedEnvironment>(name, host()));
  }
  // Keeps requests to the local service from going through a configured proxy.
  environment_.push_back(std::make_unique<ScopedEnvironment>("no_proxy", "127.0.0.1,localhost"));
}

ReferenceService::~ReferenceService() {
  environment_.clear();
  EndServiceProcess(pid_);
}

std::string ReferenceService::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::string ReferenceService::Url(std::string_view pathAndQuery) const {
  return "http://" + host() + std::string(pathAndQuery);
}

std::string ReferenceService::Control(std::string_view request) const {
  auto answer = platform::inet::Open("kestro-test", Url("/_control/" + std::string(request)));
  if (!answer || answer->StatusCode() != 200) return "";
  std::string body, chunk;
  while (answer->ReadChunk(chunk, 4096) == platform::inet::ReadResult::Data) body += chunk;
  return body;
}

// The path enters the query unescaped, so an '&' would cut it short. A failed query gives "",
// which atoi turns into 0, the same as a path not yet requested.
int ReferenceService::RequestCount(std::string_view path) const {
  return std::atoi(Control("count?path=" + std::string(path)).c_str());
}

std::string ReferenceService::LastTarget(std::string_view path) const {
  return Control("last?path=" + std::string(path));
}

std::string ReferenceService::LastAgent(std::string_view path) const {
  return Control("agent?path=" + std::string(path));
}

}  // namespace testing_support
