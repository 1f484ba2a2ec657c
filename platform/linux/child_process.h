// The one way this layer, its stand-in programs and the tests start a program: without a
// shell, with every descriptor above the standard three closed and the signals at their
// defaults in the child, its standard input filled in advance and its output where asked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::linux_host {

// The most standard input a child is handed: what a pipe holds without a reader (a page),
// so the input is written whole before the child starts.
inline constexpr std::size_t kMaxChildInput = 4096;

enum class ChildOutput {
  Inherit,  // the caller's
  Pipe,     // a pipe the caller reads (standard output only)
  File,     // a file, created or cut
  Null,     // /dev/null
};

struct ChildRequest {
  std::string program;                 // host path; a bare name is looked for on PATH
  std::vector<std::string> arguments;  // after the program's own name
  std::string input;                   // all of standard input, then end of file
  // Standard input from a pipe whose write end the caller is handed (Child::input) and
  // fills after the start, for input beyond kMaxChildInput; `input` must then be empty.
  bool feedInput = false;
  ChildOutput output = ChildOutput::Pipe;
  std::string outputFile;  // with ChildOutput::File
  ChildOutput errors = ChildOutput::Inherit;
  std::string errorFile;  // with ChildOutput::File
  // The child's whole environment ("NAME=value"); nothing: the caller's.
  std::optional<std::vector<std::string>> environment;
  bool ownSession = false;  // so that a terminal's ^C to the caller spares it
  // A confined child (a daemon of its own): ended with SIGTERM when the starting thread's
  // process ends, in the network namespace open at this descriptor (-1: the caller's), and
  // in a private mount namespace where each folder of the list is bound over its target.
  bool endWithCaller = false;
  int networkNamespace = -1;
  std::vector<std::pair<std::string, std::string>> privateBinds;  // folder, mounted over
};

struct Child {
  int pid = -1;
  int output = -1;  // the read end of the standard output pipe, or -1; the caller closes it
  int input = -1;   // with feedInput, the write end of the standard input pipe; the caller closes it
  int error = 0;    // why it did not start (an errno value) when pid is -1

  bool started() const { return pid > 0; }
};

// Starts the program. Not started (error set) when the input is too long, a file cannot be
// opened or the program cannot be run; a confined child that cannot enter its namespaces
// ends at once with status 126. Thread-safe.
Child StartChild(const ChildRequest& request);

// How a child ended, as the host reports it (a wait status), once it has ended; nothing
// while it runs (or, with `block`, never). A child that cannot be waited for, already reaped
// or no child of ours, answers -1.
std::optional<int> ReapChild(int pid, bool block);

// The exit status of a wait status, or 128 + the signal that ended the child; -1 for -1.
int ShellStatus(int waitStatus);

// Waits for the child to end: its exit status, 128 + the signal that ended it, or -1 when
// it cannot be waited for.
int WaitChild(int pid);

}  // namespace platform::linux_host
