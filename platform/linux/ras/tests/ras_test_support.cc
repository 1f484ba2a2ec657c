/*
 * Gives the dial-up tests their surroundings: temporary places set through the environment, a
 * recorder for notifier calls, bounded waiting and a way to run a program and collect its output.
 * The recorder shares its event list with the notifiers it hands out, and the reference count of
 * that list tells when the facility has dropped them. The waiting functions poll through
 * Eventually, so a test goes on as soon as its condition holds.
 */
#include "ras_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "testing/scripted_dialer.h"

extern char** environ;

namespace ras_testing {

using namespace std::chrono_literals;

// The environment belongs to the whole process, so two of these objects alive at once would
// redirect each other.
RasPlaces::RasPlaces() {
  std::filesystem::create_directories(scripts());
  ::setenv("KESTRO_SYSTEM_ROOT", root().c_str(), 1);
  ::setenv("KESTRO_DIALER", testing_support::ScriptedDialerPath().c_str(), 1);
  ::setenv("KESTRO_DIAL_SCRIPTS", scripts().c_str(), 1);
}

RasPlaces::~RasPlaces() {
  ::unsetenv("KESTRO_SYSTEM_ROOT");
  ::unsetenv("KESTRO_DIALER");
  ::unsetenv("KESTRO_DIAL_SCRIPTS");
}

std::vector<std::filesystem::path> RasPlaces::RecordFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code given, a folder that does not exist yields an empty list instead of an
  // exception.
  for (const auto& item : std::filesystem::directory_iterator(records(), error)) files.push_back(item.path());
  return files;
}

bool Eventually(const std::function<bool()>& condition) {
  // 6000 attempts with 5 ms between them allow at least 30 seconds. The condition is tried once
  // more after the last sleep.
  for (int attempt = 0; attempt < 6000; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return condition();
}

DialRecorder::DialRecorder() : shared_(std::make_shared<Shared>()) {}

platform::ras::Notifier DialRecorder::Notifier() const {
  // The closure holds its own shared_ptr, so the list outlives the recorder if a late call comes,
  // and each copy of the notifier raises the count that WaitUntilReleased watches.
  return [shared = shared_](std::uint32_t message, std::uint32_t state, std::uint32_t error) {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->events.push_back({message, state, error, std::this_thread::get_id()});
  };
}

std::vector<DialRecorder::Event> DialRecorder::Events() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->events;
}

bool DialRecorder::WaitForState(std::uint32_t state) const {
  return Eventually([&] {
    // Events() returns a copy made under the lock, so the scan does not block a notifier that is
    // adding a call.
    for (const Event& event : Events()) {
      if (event.error == 0 && event.state == state) return true;
    }
    return false;
  });
}

bool DialRecorder::WaitForError() const {
  return Eventually([&] {
    for (const Event& event : Events()) {
      if (event.error != 0) return true;
    }
    return false;
  });
}

bool DialRecorder::WaitUntilReleased() const {
  // A count of 1 means that only the recorder's own pointer is left.
  return Eventually([&] { return shared_.use_count() == 1; });
}

void HangUpEverything() {
  for (const auto& connection : platform::ras::ActiveConnections()) {
    platform::ras::HangUp(connection.connection);
  }
  EXPECT_TRUE(Eventually([] { return platform::ras::ActiveConnections().empty(); }))
      << "a dialer outlived its hang-up";
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input) {
  ProgramRun run;
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0) return run;
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return run;
  }
  // The input is small: it waits in the pipe, which the child reads when it wants.
  bool written = ::write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(in[1]);

  std::vector<std::string> argvText{program};
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers refer to the strings in argvText, which is complete by now; growing it later
  // could leave them dangling.
  for (std::string& argument : argvText) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  bool started =
      written && ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // The parent's write end of the output pipe is closed by now. Were it open, read would never
  // report the end of the output and the loop would hang.
  if (started) {
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      run.output.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by SIGKILL, signal 9, gives 137.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  ::close(out[0]);
  return run;
}

void SetKestroEntry(const std::string& server) {
  platform::ras::Entry entry;
  entry.vpnStrategy = platform::ras::kVpnStrategyIkev2Only;
  entry.localPhoneNumber = server;
  // A failed ASSERT returns from this function alone, so the calling test carries on with the
  // failure recorded.
  ASSERT_EQ(platform::ras::SetEntryProperties("Kestro", entry), 0);
}

}  // namespace ras_testing
