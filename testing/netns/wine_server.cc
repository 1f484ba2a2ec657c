/*
 * Runs a wineserver for one prefix and clears the network namespace of the processes it leaves
 * behind. The server's state is read from outside, through the owner of its lock file: ServerOf
 * finds candidate lock files under /tmp and asks the kernel who holds them. WineServer asks once
 * before starting, to refuse a prefix already served, then polls until the owner is its own child.
 * NamespaceGuard is independent of that: a forked child blocks on a pipe until the parent closes
 * it or dies, then compares /proc namespace links to find what is left.
 */
#include "netns/wine_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "child_process.h"
#include "testing/child_process.h"

namespace testing_support::wine_netns {
namespace {

constexpr int kStartLimitMs = 30000;
constexpr int kStopLimitMs = 30000;
constexpr int kPollMs = 20;
constexpr int kGraceMs = 5000;

// Where Wine keeps the server's socket and lock: a folder named after the prefix's device
// and inode, under /tmp/.wine-UID upstream and under a /tmp/wine-XXXXXX folder in Debian's
// build. Empty when the prefix does not exist.
std::vector<std::string> LockPaths(const std::string& prefix) {
  struct stat info {};
  if (::stat(prefix.c_str(), &info) != 0) return {};
  char name[64];
  // Both numbers are in hex without padding: device 2049 and inode 42 give "server-801-2a".
  std::snprintf(name, sizeof name, "server-%lx-%lx", static_cast<unsigned long>(info.st_dev),
                static_cast<unsigned long>(info.st_ino));
  std::vector<std::string> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
    const std::string folder = entry.path().filename().string();
    if (folder == ".wine-" + std::to_string(::getuid()) || folder.starts_with("wine-")) {
      paths.push_back((entry.path() / name / "lock").string());
    }
  }
  return paths;
}

// The holder of the lock at `path`: its pid, 0 when none, -1 when it cannot be told.
int LockOwner(const std::string& path) {
  const int lock = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // No lock file means no server here. Another failure, such as a denied open, proves nothing, so
  // it becomes -1 and WineServer refuses to start.
  if (lock < 0) return errno == ENOENT ? 0 : -1;
  struct flock probe {};
  // A write lock conflicts with read and write locks alike, so asking for one reveals either kind.
  // F_GETLK only asks and takes nothing; the zeroed start and length cover the whole file.
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  const int asked = ::fcntl(lock, F_GETLK, &probe);
  ::close(lock);
  if (asked != 0) return -1;
  return probe.l_type == F_UNLCK ? 0 : probe.l_pid;
}

// `name` as found on PATH, empty when it is not there.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    // An empty piece of PATH is skipped, so "/name" is not tried for it. With "/usr/bin:/bin" the
    // pieces end at 8 and 13, and start then becomes 14, past the size, which ends the loop.
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}


template <typename Condition>
bool PollUntil(int limitMs, Condition condition) {
  // Only the sleeps count towards the limit: 5000 ms means 250 checks 20 ms apart and a last one
  // after them. Polling stops at the first true, so a condition that reaps a child is not asked
  // again after it succeeded.
  for (int waited = 0; waited < limitMs; waited += kPollMs) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  return condition();
}

}  // namespace

std::string NamespaceOf(int pid) {
  // A process whose first thread has ended shows its namespace only through its other threads.
  const std::filesystem::path process = "/proc/" + std::to_string(pid);
  std::error_code error;
  const std::filesystem::path link = std::filesystem::read_symlink(process / "ns/net", error);
  if (!error) return link.string();
  for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
    const std::filesystem::path threadLink = std::filesystem::read_symlink(task.path() / "ns/net", error);
    if (!error) return threadLink.string();
  }
  return {};
}

int ServerOf(const std::string& prefix) {
  // Without this, a missing prefix would give no lock paths and pass for one that no server
  // serves.
  if (!std::filesystem::is_directory(prefix)) return -1;
  for (const std::string& path : LockPaths(prefix)) {
    if (const int owner = LockOwner(path); owner != 0) return owner;
  }
  return 0;
}

std::vector<int> OthersInNamespace(int spare) {
  const int self = ::getpid();
  const std::string ours = NamespaceOf(self);
  std::vector<int> others;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only numeric names are processes; nine digits at most keep stoi within int.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 9) continue;
    const int pid = std::stoi(name);
    if (pid != self && pid != spare && NamespaceOf(pid) == ours) others.push_back(pid);
  }
  return others;
}

NamespaceGuard::NamespaceGuard() {
  int ends[2];
  // Close-on-exec keeps programs started later from holding the write end open, which would keep
  // the guard waiting after this process ended.
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  const int parent = ::getpid();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ends[1]);
    char byte;
    // Nothing is ever written to the pipe: read returns 0 once the last write end is closed, by
    // End or by the parent's death.
    while (::read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    // Wine's helpers end a moment after their server: they are left only if they stay.
    const bool none = PollUntil(kGraceMs, [&] { return OthersInNamespace(parent).empty(); });
    // The list is taken afresh in each round, since a process may have forked before it was
    // killed. The exit status still comes from the grace period, so End reports false even when
    // the killing succeeded.
    for (int round = 0; round < 10; ++round) {
      const std::vector<int> left = OthersInNamespace(parent);
      if (left.empty()) break;
      for (const int pid : left) {
        std::fprintf(stderr, "kestro-wine-netns: process %d was left in the namespace; killed\n", pid);
        ::kill(pid, SIGKILL);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::_exit(none ? 0 : 1);
  }
  ::close(ends[0]);
  if (pid_ < 0) {
    ::close(ends[1]);
    return;
  }
  alive_ = ends[1];
}

bool NamespaceGuard::End() {
  // A second call, such as the destructor's after an explicit End, stops here and returns false.
  if (pid_ <= 0) return false;
  ::close(alive_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

WineServer::WineServer(const std::string& prefix) : prefix_(prefix) {
  const int other = ServerOf(prefix);
  if (other != 0) {
    error_ = other < 0 ? "cannot tell whether a wineserver serves " + prefix
                       : "wineserver " + std::to_string(other) + " already serves " + prefix +
                             " from outside this namespace; end it with WINEPREFIX=" + prefix + " wineserver -k";
    return;
  }
  platform::linux_host::ChildRequest request;
  request.program = OnPath("wineserver");
  // -f keeps the server in the foreground, so the pid started here is the one that holds the lock;
  // -p keeps it running between clients.
  request.arguments = {"-f", "-p"};
  request.output = platform::linux_host::ChildOutput::Inherit;
  request.endWithCaller = true;
  const platform::linux_host::Child child = platform::linux_host::StartChild(request);
  if (!child.started()) {
    error_ = "cannot start wineserver";
    return;
  }
  bool ended = false;
  PollUntil(kStartLimitMs, [&] {
    // Reaping without waiting notices a server that exits early, so the poll need not run to its
    // limit.
    ended = platform::linux_host::ReapChild(child.pid, false).has_value();
    return ended || ServerOf(prefix) == child.pid;
  });
  if (ended || ServerOf(prefix) != child.pid) {
    error_ = "wineserver did not take its prefix's lock";
    // A child already reaped must not be signalled: its pid may belong to another process by now.
    if (!ended) {
      ::kill(child.pid, SIGKILL);
      platform::linux_host::ReapChild(child.pid, true);
    }
    return;
  }
  // Set only once the lock is held, so after a failed start Stop has nothing to do.
  pid_ = child.pid;
}

WineServer::~WineServer() { Stop(); }

void WineServer::Stop() {
  if (pid_ <= 0) return;
  // The result is not checked, because the reaping below decides whether the server has ended.
  RunToEnd({"wineserver", "-k"}, {}, kStopLimitMs);
  if (!PollUntil(kStopLimitMs, [&] { return platform::linux_host::ReapChild(pid_, false).has_value(); })) {
    ::kill(pid_, SIGKILL);
    platform::linux_host::ReapChild(pid_, true);
  }
  pid_ = -1;
}

}  // namespace testing_support::wine_netns
