// scripted_dialer: a dialer program for tests. It reads the dial request on its standard
// input ("entry NAME", "server ADDRESS", "user NAME", "password TEXT", ... one a line),
// logs the run, and plays the script that $KESTRO_DIAL_SCRIPTS/<server>.script holds (see
// dial_script.h), writing its reports on standard output as every dialer does:
//   state N | error N | connected IFNAME ADDRESS | disconnected
// A missing script reports error 868, as an unknown server name does. SIGTERM hangs up:
// after a connection it reports "disconnected", takes its interface down and ends with 0.
// It ignores SIGPIPE; given a "caller", it hangs up when that process ends.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dial_script.h"
#include "ras/caller_watch.h"
#include "ras/dialer_reports.h"
#include "file_io.h"
#include "platform/clock.h"
#include "tun_interface.h"

namespace {

using scripted_dialer::Step;

constexpr std::size_t kMaxRequest = 16 * 1024;
constexpr std::size_t kMaxScript = 64 * 1024;
constexpr std::uint32_t kErrorAuthentication = 691;
constexpr std::uint32_t kErrorVpnFailed = 800;
constexpr std::uint32_t kErrorServerNameNotResolved = 868;

// What the reports and the hang-up share: a report is never cut in two by the hang-up, and
// the hang-up knows whether a connection was reported and which interface to take down.
std::mutex reportMutex;
bool connected = false;
int tunDescriptor = -1;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // the dialing program is gone: nobody to tell
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void Report(const std::string& line) {
  std::lock_guard<std::mutex> lock(reportMutex);
  WriteAll(STDOUT_FILENO, line + "\n");
}

[[noreturn]] void Finish(int status) { ::_exit(status); }

[[noreturn]] void FailWith(std::uint32_t error) {
  Report("error " + std::to_string(error));
  Finish(1);
}

// The request's lines "key value" (the value is the rest of the line, maybe empty).
std::map<std::string, std::string> ParseRequest(std::string_view text) {
  std::map<std::string, std::string> request;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t space = line.find(' ');
    std::string key(line.substr(0, space));
    request[key] = space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1));
  }
  return request;
}

// A server address names a file in the scripts' folder; nothing that leaves it.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos;
}

// One line per run, for tests: who was dialed, whether a password came (never the password
// itself) and the command line, which must hold no credential.
void LogRun(const std::string& folder, const std::string& server, std::map<std::string, std::string>& request,
            int argc, char** argv) {
  std::string line = "entry=" + request["entry"] + " user=" + request["user"] +
                     " password=" + (request["password"].empty() ? "no" : "yes") + " argv=";
  for (int i = 0; i < argc; ++i) line += (i == 0 ? "" : " ") + std::string(argv[i]);
  line += "\n";
  std::string path = folder + "/" + server + ".log";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  WriteAll(fd, line);
  ::close(fd);
}

// Waits for SIGTERM (blocked in every thread) and hangs up.
void AwaitHangUp() {
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  int received = 0;
  while (::sigwait(&terminate, &received) != 0) {
  }
  std::lock_guard<std::mutex> lock(reportMutex);
  // The interface goes first, so that once "disconnected" is read it is gone.
  if (tunDescriptor >= 0) ::close(tunDescriptor);
  if (connected) WriteAll(STDOUT_FILENO, "disconnected\n");
  Finish(0);
}

[[noreturn]] void StayUntilHungUp() {
  for (;;) ::pause();
}

void Play(const std::vector<Step>& steps, const std::string& password) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::State:
        platform::clock::Sleep(step.delayMilliseconds);
        Report("state " + std::to_string(step.number));
        break;
      case Step::Kind::Error:
        platform::clock::Sleep(step.delayMilliseconds);
        FailWith(step.number);
      case Step::Kind::ExpectPassword:
        if (password != step.password) FailWith(kErrorAuthentication);
        break;
      case Step::Kind::Silence:
        StayUntilHungUp();
      case Step::Kind::Connected: {
        platform::clock::Sleep(step.delayMilliseconds);
        int tun = -1;
        if (step.tun && scripted_dialer::TunAllowed()) {
          tun = scripted_dialer::BringUpTun(step.interfaceName, step.address);
          if (tun < 0) FailWith(kErrorVpnFailed);
        }
        {
          std::lock_guard<std::mutex> lock(reportMutex);
          tunDescriptor = tun;
          connected = true;
          WriteAll(STDOUT_FILENO, "connected " + step.interfaceName + " " + step.address + "\n");
        }
        StayUntilHungUp();
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &terminate, nullptr);
  std::thread(AwaitHangUp).detach();

  auto text = platform::linux_host::ReadToEnd(STDIN_FILENO, kMaxRequest);
  if (!text) {
    std::fputs("scripted_dialer: no readable dial request\n", stderr);
    Finish(2);
  }
  auto request = ParseRequest(*text);
  const char* scripts = std::getenv("KESTRO_DIAL_SCRIPTS");
  std::string folder = scripts != nullptr ? scripts : "";
  const std::string server = request["server"];
  if (folder.empty() || !IsPlainName(server)) FailWith(kErrorServerNameNotResolved);
  LogRun(folder, server, request, argc, argv);
  if (!request["caller"].empty()) {
    auto caller = platform::ras_host::ReadCaller(request["caller"]);
    if (!caller || !platform::ras_host::HangUpWhenCallerEnds(*caller)) FailWith(kErrorVpnFailed);
  }

  int fd = ::open((folder + "/" + server + ".script").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FailWith(kErrorServerNameNotResolved);
  auto script = platform::linux_host::ReadToEnd(fd, kMaxScript);
  ::close(fd);
  std::string problem;
  auto steps = script ? scripted_dialer::ParseScript(*script, problem) : std::nullopt;
  if (!steps) {
    std::fprintf(stderr, "scripted_dialer: %s\n", script ? problem.c_str() : "unreadable script");
    Finish(2);
  }
  Play(*steps, request["password"]);
  Finish(0);
}
