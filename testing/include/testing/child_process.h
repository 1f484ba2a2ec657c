// A program that a test or a benchmark starts and watches: its own arguments, extra
// environment, standard output and error to files or (output only) to a pipe the caller
// reads. Times are in milliseconds (<chrono> does not build with the product's GBK execution
// character set). Whatever still runs when the object goes is killed and reaped, so a failing test
// leaves no process behind.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// How a child ended: its exit status, or the signal that ended it.
struct ChildEnd {
  bool signalled = false;
  int code = 0;  // the exit status, or the signal's number when signalled

  bool ExitedWith(int status) const { return !signalled && code == status; }
  // As a shell reports it: the exit status, or 128 + the signal's number.
  int ShellStatus() const { return signalled ? 128 + code : code; }
  std::string Describe() const;
};

class ChildProcess {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;
  struct Options {
    Environment environment;  // added to the caller's; a name given here replaces the caller's
    std::string stdoutPath;   // empty: the caller's; else this file, created or emptied
    std::string stderrPath;
    bool pipeStdout = false;  // read through ReadStdoutUntil (wins over stdoutPath)
  };

  // Starts argv[0], looked for on the search path when it has no folder. started() is false,
  // with error() saying why, when it could not be started.
  ChildProcess() = default;  // runs nothing
  explicit ChildProcess(const std::vector<std::string>& argv);
  ChildProcess(const std::vector<std::string>& argv, const Options& options);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& error() const { return error_; }
  int pid() const { return pid_; }

  // How it ended, once it has (it is then reaped); empty while it runs. Never blocks.
  std::optional<ChildEnd> Poll();
  // Waits for its end; empty when `limitMs` passed first (it is left running).
  std::optional<ChildEnd> WaitFor(int limitMs);
  // Waits for its end however long it takes.
  ChildEnd Wait();
  // Asks it to end (SIGTERM) and waits for it: a program that cleans up after itself does.
  ChildEnd Terminate();
  // Ends it at once (SIGKILL) and reaps it.
  ChildEnd Kill();

  // Reads its standard output (started with pipeStdout) until `done` holds for everything
  // read so far, the output closes, or `limitMs` pass; answers everything read.
  std::string ReadStdoutUntil(const std::function<bool(const std::string&)>& done,
                              int limitMs = 60000);

  // The user and system CPU time its threads used so far in ms; zero once it has been reaped.
  long CpuTimeMs() const;
  // Its peak resident memory so far in KiB; zero once it has been reaped.
  long PeakResidentKb() const;

 private:
  void Release();
  std::optional<ChildEnd> Reap(bool block);

  int pid_ = -1;
  int stdoutPipe_ = -1;
  std::optional<ChildEnd> end_;
  std::string error_;
};

// Runs the program to its end (at most `limitMs`; killed after it) and answers how it ended.
ChildEnd RunToEnd(const std::vector<std::string>& argv, const ChildProcess::Options& options = {},
                  int limitMs = 60000);

}  // namespace testing_support
