/*
 * Turns the ANSI name of a program into a host path and finds a regular file there that this
 * process may execute. A caller passes the name through HostProgramName first and hands the result
 * to FindExecutable with a list of folders, such as the one SearchPathFolders returns. No state is
 * kept between calls, so a changed PATH counts from the next SearchPathFolders call on.
 */
#include "process_resolve.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "host_path.h"

namespace platform::linux_host {
namespace {

constexpr std::string_view kProgramSuffix = ".exe";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EndsWithProgramSuffix(std::string_view name) {
  // A name that is nothing but the suffix keeps it, so the stripped name is never empty.
  if (name.size() <= kProgramSuffix.size()) return false;
  std::string_view tail = name.substr(name.size() - kProgramSuffix.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (Lower(tail[i]) != kProgramSuffix[i]) return false;
  }
  return true;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  // A folder can carry execute permission too, hence the regular file test. AT_EACCESS asks for
  // the effective user, the one exec goes by.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::string HostProgramName(std::string_view ansiName) {
  // '.' is never a trail byte, so the suffix test cannot cut a two-byte character.
  if (EndsWithProgramSuffix(ansiName)) ansiName.remove_suffix(kProgramSuffix.size());
  return HostPath(ansiName);
}

std::string RunningProgramFolder() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  // readlink writes no closing NUL, so the length bounds the text.
  std::string path(buffer, static_cast<size_t>(length));
  return path.substr(0, path.rfind('/'));
}

std::vector<std::string> SearchPathFolders() {
  std::string path;
  if (const char* variable = std::getenv("PATH")) {
    path = variable;
  } else {
    size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size > 0) {
      path.resize(size);
      ::confstr(_CS_PATH, path.data(), size);
      // confstr counts the closing NUL in its size; it is cut off here so that it does not end up
      // in the last folder.
      path.resize(size - 1);
    }
  }
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    // "/bin::/usr/bin" gives "/bin" (0 to 4), skips the empty entry at 5 and gives "/usr/bin" (6
    // to 14); start then becomes 15, past the size of 14, and the loop ends.
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

std::string FindExecutable(const std::string& hostName, const std::vector<std::string>& folders) {
  if (hostName.empty()) return {};
  if (hostName.find('/') != std::string::npos) return IsExecutableFile(hostName) ? hostName : std::string();
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::string candidate = folder.back() == '/' ? folder + hostName : folder + "/" + hostName;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

}  // namespace platform::linux_host
