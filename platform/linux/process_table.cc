// The running processes, from /proc.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "file_io.h"
#include "platform/process.h"
#include "process_resolve.h"

namespace platform::process {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Without a '/' rfind gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file name of the process's program: its executable's, or when that may not be read,
// the first word of its command line.
std::string ProgramName(const std::string& procFolder) {
  char target[PATH_MAX];
  ssize_t size = ::readlink((procFolder + "/exe").c_str(), target, sizeof target - 1);
  if (size > 0) {
    std::string path(target, static_cast<std::size_t>(size));
    // The kernel adds this to the link target once the executable has been unlinked; cutting it
    // off lets a program still be found by name after its file was replaced.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return BaseName(path);
  }
  std::optional<std::string> commandLine = linux_host::ReadWholeFile(procFolder + "/cmdline");
  if (!commandLine || commandLine->empty()) return {};
  return BaseName(commandLine->substr(0, commandLine->find('\0')));
}

// The state letter of /proc/PID/stat: after the command name's closing parenthesis.
char StateOf(int pid) {
  std::optional<std::string> stat = linux_host::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return 0;
  // The command name may itself hold blanks and parentheses, so the last ')' is the one that
  // counts: in "12 (a) b) S 1" the state is the S two places after it.
  std::size_t close = stat->rfind(')');
  return close != std::string::npos && close + 2 < stat->size() ? (*stat)[close + 2] : 0;
}

}  // namespace

bool ProgramExists(std::string_view path) {
  struct stat st {};
  // Only a regular file counts; whether it may be executed is not asked.
  return ::stat(linux_host::HostProgramName(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

// The running processes whose /proc folder `matches`, in ascending order.
template <class Matches>
std::vector<int> RunningProcesses(Matches matches) {
  std::vector<int> found;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
    if (matches(std::string("/proc/") + entry->d_name) && IsRunning(static_cast<int>(pid))) {
      found.push_back(static_cast<int>(pid));
    }
  }
  ::closedir(proc);
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

std::vector<int> FindByName(std::string_view name) {
  const std::string wanted = BaseName(linux_host::HostProgramName(name));
  return RunningProcesses([&](const std::string& folder) { return EqualsIgnoringCase(ProgramName(folder), wanted); });
}

std::vector<int> FindByProgram(std::string_view path) {
  struct stat wanted {};
  if (::stat(linux_host::HostProgramName(path).c_str(), &wanted) != 0) return {};
  // The link to the program file leads to the file itself: the same device and inode.
  return RunningProcesses([&](const std::string& folder) {
    struct stat program {};
    return ::stat((folder + "/exe").c_str(), &program) == 0 && program.st_dev == wanted.st_dev &&
           program.st_ino == wanted.st_ino;
  });
}

// The PID must be positive because kill takes 0 and negative numbers as process groups. True means
// the signal was sent, not that the process is already gone.
bool Terminate(int pid) { return pid > 0 && IsRunning(pid) && ::kill(pid, SIGKILL) == 0; }

bool IsRunning(int pid) {
  if (pid <= 0) return false;
  char state = StateOf(pid);
  // A process that has ended but has not been waited for keeps its /proc entry in state Z; it
  // counts as ended here, as does X.
  return state != 0 && state != 'Z' && state != 'X';
}

}  // namespace platform::process
