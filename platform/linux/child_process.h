// Starting a helper program (a dialer, rasdial) without a shell, its standard input filled
// in advance and its standard output going into a pipe or a file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform::ras_host {

// The most standard input a child is handed: what a pipe holds without a reader (a page),
// so the input is written whole before the child starts.
inline constexpr std::size_t kMaxChildInput = 4096;

struct ChildRequest {
  std::string program;                 // host path
  std::vector<std::string> arguments;  // after the program's own name
  std::string input;                   // all of standard input, then end of file
  std::string outputFile;              // host path for standard output (created or cut);
                                       // empty: a pipe the caller reads
  bool ownSession = false;             // so that a terminal's ^C to the caller spares it
};

struct Child {
  int pid = -1;
  int output = -1;  // the read end of the standard output pipe, or -1; the caller closes it
};

// Starts the program with the caller's environment; standard error is shared and no other
// descriptor is passed on. Nothing when the input is too long, the output file cannot be
// opened or the program cannot be started. Thread-safe.
std::optional<Child> StartChild(const ChildRequest& request);

// Waits for the child to end: its exit status, 128 + the signal that ended it, or -1 when
// it cannot be waited for.
int WaitChild(int pid);

}  // namespace platform::ras_host
