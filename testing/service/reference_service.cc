/*
 * Runs the reference service as a child process and directs the client to it. The constructor
 * starts the service, waits for the port it announces and then sets the host variables; the
 * destructor restores them and ends the process. In between, the query methods ask the live
 * service over HTTP through its /_control/ paths.
 */
#include "testing/reference_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/inet.h"
#include "testing/scoped_environment.h"

extern char** environ;

namespace testing_support {
namespace {

constexpr int kStartLimitMs = 20000;

// The service's first line, "listening on 127.0.0.1:PORT"; 0 when it does not come.
int ReadAnnouncedPort(int fd) {
  std::string line;
  char c = 0;
  // Bounds the reading if no line end comes.
  while (line.size() < 200) {
    pollfd ready{fd, POLLIN, 0};
    // The limit applies to the wait for one byte, not to the whole line.
    if (::poll(&ready, 1, kStartLimitMs) <= 0) return 0;
    // End of file also stops here; the prefix test below then judges what has arrived.
    if (::read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  std::string prefix = "listening on 127.0.0.1:";
  if (!line.starts_with(prefix)) return 0;
  return std::atoi(line.c_str() + prefix.size());
}

}  // namespace

std::filesystem::path DefaultFixtures() { return KESTRO_FIXTURES_DIR; }

// The launcher's words go before the service's path, so its first word becomes the program.
// posix_spawn does not search PATH, hence that word must be a path.
ServiceProcess StartServiceProcess(const std::filesystem::path& fixtures, const std::filesystem::path& record,
                                   std::vector<std::string> launcher) {
  std::vector<std::string> arguments = std::move(launcher);
  arguments.insert(arguments.end(), {KESTRO_SERVICE_PATH, "--fixtures", fixtures.string()});
  if (!record.empty()) arguments.insert(arguments.end(), {"--record", record.string()});
  std::vector<char*> argv;
  // These pointers lead into the strings of `arguments`, which must not change from here until the
  // spawn.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  ServiceProcess service;
  int out[2];
  // O_CLOEXEC closes both pipe ends in the child at exec; the copy that dup2 puts on standard
  // output stays open.
  if (::pipe2(out, O_CLOEXEC) != 0) return service;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // The parent's write end is closed by now, so a child that dies early gives end of file rather
  // than a full wait.
  if (spawned == 0) {
    service.pid = pid;
    // May be 0 with a valid pid; the process then still has to be ended by the caller.
    service.port = ReadAnnouncedPort(out[0]);
  }
  ::close(out[0]);
  return service;
}

void EndServiceProcess(int pid) {
  // kill with 0 or -1 would signal this process's group or nearly every process.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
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
