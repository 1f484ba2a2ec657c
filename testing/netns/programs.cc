/*
 * Finds the `ip` program, cuts an argument text into words, and runs a program to its end through
 * the platform's child starter, collecting what it prints.
 */
#include "netns/programs.h"

#include <unistd.h>

#include <cerrno>

#include "child_process.h"

namespace testing_support::netns_programs {
namespace {

// Reads until end of file. A read broken off by a signal (EINTR) is tried again; another error
// ends the loop and returns the text gathered so far.
std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

}  // namespace

std::string IpProgram() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = text.find_first_not_of(" \t");
  while (start != std::string::npos) {
    std::size_t end = text.find_first_of(" \t", start);
    // For the last word `end` is npos and substr stops at the end of the text; the next search
    // from npos then finds nothing, which ends the loop.
    words.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(" \t", end);
  }
  return words;
}

ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments) {
  ProgramResult result;
  if (program.empty()) return result;
  platform::linux_host::ChildRequest request;
  request.program = program;
  request.arguments = arguments;
  platform::linux_host::Child child = platform::linux_host::StartChild(request);
  if (!child.started()) return result;
  // Drained before the wait: a child blocked on a full pipe would never end.
  result.output = ReadToEnd(child.output);
  ::close(child.output);
  result.status = platform::linux_host::WaitChild(child.pid);
  return result;
}

}  // namespace testing_support::netns_programs
