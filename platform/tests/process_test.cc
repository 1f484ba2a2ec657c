#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "command_line_cases.h"
#include "testing/scoped_environment.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

// posix_spawn takes the environment explicitly; RunCmd passes this one so that the variables set
// by a test reach cmd and the program it runs.
extern char** environ;

namespace {

namespace process = platform::process;
using command_line_cases::Arguments;
using command_line_cases::kSplitCases;
using command_line_cases::SplitCase;
using testing_support::TempDir;

// ---------------------------------------------------------------------------------------
// Starting programs: the probe records what it was started with (see process_probe.cc).

std::string TestFolder() {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL and answers -1 on failure, so the string is built from the
  // length. A failure gives an empty path, and then an empty folder, as rfind finds no slash.
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string path(buffer, length > 0 ? static_cast<size_t>(length) : 0);
  return path.substr(0, path.rfind('/'));
}

// The staging folder, where the build puts the deliverables (cmd among them): beside the
// folder of the test programs.
std::string StageFolder() {
  // weakly_canonical folds the ".." away without needing the folder to exist, so a missing stage
  // shows up in the test that checks for cmd and not as an exception here.
  return std::filesystem::weakly_canonical(std::filesystem::path(TestFolder()) / ".." / "Kestro").string();
}

using testing_support::ScopedEnvironment;

// Polls `done` for up to two minutes: a limit only a hang reaches, not a timing assertion.
template <typename Condition>
bool Eventually(Condition done) {
  // 12000 rounds of 10 ms make the 120 seconds.
  for (int i = 0; i < 12000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One more look after the last sleep, so that a condition met during it still counts.
  return done();
}

// A field that the record file does not hold keeps its default, so an empty string can also mean
// that the probe did not report it.
struct ProbeRecord {
  pid_t pid = 0;
  std::string program;
  // The arguments after the record file's own path, in order; this is what the tests compare with
  // the parameters they added.
  Arguments arguments;
  // What standard input is connected to: the tests expect "/dev/null" without input and a name
  // starting with "pipe:" with it.
  std::string inputIs;
  std::string input;
  std::string descriptors;
};

// Waits for the probe's record file and reads it.
std::optional<ProbeRecord> AwaitRecord(const std::string& file) {
  // The file is read once, as soon as it exists, so it has to appear complete: nothing here waits
  // for the rest of a half-written record.
  if (!Eventually([&] { return std::filesystem::exists(file); })) return std::nullopt;
  std::string text = testing_support::ReadFileBytes(file);
  ProbeRecord record;
  size_t at = 0;
  // Each field is a name, a blank, a decimal length, a blank, that many bytes and one closing
  // byte. For "arg 3 a b" and its closing byte, blank is 3, lengthEnd is 5, the value is "a b" and
  // the next field starts at 10. Going by length lets a value hold blanks, line breaks and NULs.
  while (at < text.size()) {
    size_t blank = text.find(' ', at);
    size_t lengthEnd = text.find(' ', blank + 1);
    // Without a first blank, `blank + 1` wraps to 0 and the second search is still well defined;
    // this check then rejects the record before any position is used.
    if (blank == std::string::npos || lengthEnd == std::string::npos) return std::nullopt;
    std::string name = text.substr(at, blank - at);
    size_t length = std::stoul(text.substr(blank + 1, lengthEnd - blank - 1));
    std::string value = text.substr(lengthEnd + 1, length);
    at = lengthEnd + 1 + length + 1;
    if (name == "pid") record.pid = std::stoi(value);
    if (name == "program") record.program = value;
    // The one field that may repeat: the order in the file is the order of the arguments.
    if (name == "arg") record.arguments.push_back(value);
    if (name == "stdin-is") record.inputIs = value;
    if (name == "stdin") record.input = value;
    if (name == "fds") record.descriptors = value;
  }
  return record;
}

class ProcessTest : public ::testing::Test {
 protected:
  // A start of `program` whose first parameter is the probe's record file.
  process::StartRequest ProbeRequest(const std::string& program, const std::string& parameters = "") {
    process::StartRequest request;
    request.program = program;
    // The record path is quoted so that a blank in it cannot split it. The caller's parameters are
    // added raw, because how they split is what is being tested.
    request.parameters = process::QuoteArgument(record_) + (parameters.empty() ? "" : " " + parameters);
    return request;
  }

  // Starts, expects success, and returns what the probe recorded.
  ProbeRecord StartProbe(const process::StartRequest& request) {
    // A record left by an earlier start in the same test would satisfy AwaitRecord at once and
    // pass for the new one.
    std::filesystem::remove(record_);
    EXPECT_EQ(process::Start(request), process::kSuccess) << request.program;
    auto record = AwaitRecord(record_);
    EXPECT_TRUE(record.has_value()) << "the probe left no record";
    // With no record an empty one is returned, so the caller's comparisons fail plainly instead of
    // reading an empty optional.
    return record.value_or(ProbeRecord{});
  }

  // Declared before record_, whose initial value is built from it. Each test gets its own folder,
  // so records never mix between tests.
  TempDir dir_;
  std::string record_ = dir_.File("record");
  std::string probe_ = TestFolder() + "/process_probe";
};

// The same table as in the pure split test, this time through a real start, so the list compared
// is the one the program found in its own argument vector.
TEST_F(ProcessTest, TheProgramReceivesExactlyTheArgumentsTheParametersSay) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.text);
    ProbeRecord record = StartProbe(ProbeRequest("process_probe.exe", c.text));
    EXPECT_EQ(record.arguments, c.arguments);
  }
}

TEST_F(ProcessTest, FindsProgramsByTheSystemsNames) {
  // Beside the calling module (this test program) and the running program: the same folder here.
  EXPECT_EQ(StartProbe(ProbeRequest("process_probe.exe", "a")).program, probe_);
  // The suffix is dropped in either case, and the next line shows that it may be absent.
  EXPECT_EQ(StartProbe(ProbeRequest("process_probe.EXE", "a")).program, probe_);
  EXPECT_EQ(StartProbe(ProbeRequest("process_probe", "a")).program, probe_);
  EXPECT_EQ(StartProbe(ProbeRequest(probe_, "a")).program, probe_) << "an absolute host path";

  // A Windows path: "C:\" is the system drive root.
  std::filesystem::create_directories(dir_.path() / "c" / "tools");
  // A copy in its own folder, so that the path the probe reports tells which of the two programs
  // ran.
  std::filesystem::copy_file(probe_, dir_.path() / "c" / "tools" / "process_probe");
  {
    // With the drive root at the folder c, C:\tools\process_probe.exe has to become
    // c/tools/process_probe there.
    ScopedEnvironment drive("KESTRO_DRIVE_ROOT", dir_.File("c"));
    EXPECT_EQ(StartProbe(ProbeRequest("C:\\tools\\process_probe.exe", "a")).program,
              dir_.File("c/tools/process_probe"));
  }

  // Then the host's search path.
  std::filesystem::create_directories(dir_.path() / "bin");
  // The copy has a name that the test folder does not hold, so the search must go on past that
  // folder to reach it.
  std::filesystem::copy_file(probe_, dir_.path() / "bin" / "kestro_path_probe");
  {
    ScopedEnvironment path("PATH", dir_.File("bin") + ":" + ::getenv("PATH"));
    EXPECT_EQ(StartProbe(ProbeRequest("kestro_path_probe.exe", "a")).program, dir_.File("bin/kestro_path_probe"));
  }
}

TEST_F(ProcessTest, AMissingOrNonExecutableProgramIsNotFound) {
  // A stream creates the file without execute permission. Its valid script line leaves that
  // permission as the one thing that stands in the way.
  std::ofstream(dir_.File("plain")) << "#!/bin/sh\necho should not run\n";
  std::filesystem::create_directories(dir_.path() / "folder");
  ScopedEnvironment drive("KESTRO_DRIVE_ROOT", dir_.File("c"));
  // The folder c is not created in this test, so the drive path leads nowhere. The bare ".exe" has
  // no name left once the suffix is gone.
  for (std::string program : {"no_such_program.exe", "C:\\nowhere\\cmdIKE.exe", "", ".exe"}) {
    SCOPED_TRACE(program);
    EXPECT_EQ(process::Start(ProbeRequest(program)), process::kFileNotFound);
  }
  EXPECT_EQ(process::Start(ProbeRequest(dir_.File("plain"))), process::kFileNotFound) << "not executable";
  EXPECT_EQ(process::Start(ProbeRequest(dir_.File("folder"))), process::kFileNotFound) << "a folder";
}

TEST_F(ProcessTest, InputArrivesOnStandardInputAndNothingElseIsInherited) {
  // A descriptor this process holds without O_CLOEXEC, as a careless module might.
  int leaky = ::open("/dev/null", O_RDONLY);
  // If the open failed there would be no stray descriptor, and the check for inherited ones would
  // prove nothing.
  ASSERT_GE(leaky, 0);

  process::StartRequest request = ProbeRequest("process_probe.exe");
  // The explicit length carries the NUL and bytes after it into the input, so passing it on as a C
  // string would be noticed. Quotes and shell characters must arrive untouched too.
  request.input = std::string("user\r\npass word \"; rm -rf /\0tail", 31);
  ProbeRecord record = StartProbe(request);
  EXPECT_EQ(record.input, request.input);
  EXPECT_TRUE(record.inputIs.starts_with("pipe:")) << record.inputIs;
  EXPECT_EQ(record.descriptors, "") << "descriptors beyond the standard three";
  EXPECT_TRUE(record.arguments.empty()) << "the input is not among the arguments";

  // Without input the program reads from /dev/null and meets the end at once, instead of sharing
  // the test's own standard input.
  record = StartProbe(ProbeRequest("process_probe.exe"));
  EXPECT_EQ(record.inputIs, "/dev/null");
  EXPECT_EQ(record.input, "");
  EXPECT_EQ(record.descriptors, "");
  ::close(leaky);
}

TEST_F(ProcessTest, StartDoesNotWaitForAProgramThatDoesNotReadItsInput) {
  // More input than a pipe holds, for a program that reads none of it until told to.
  std::string hold = dir_.File("go");
  ScopedEnvironment holding("KESTRO_PROBE_HOLD", hold);
  process::StartRequest request = ProbeRequest("process_probe.exe");
  // 1 MiB against the 64 KiB a Linux pipe holds by default, so a plain write inside Start would
  // block. The different ending added next shows whether the tail arrived.
  request.input.assign(1 << 20, 'x');
  request.input += "end";
  std::atomic<bool> returned{false};
  std::atomic<long> result{-1};
  // Start runs on its own thread so that a blocking call appears as a failed expectation and not
  // as a hung test.
  std::thread starter([&] {
    result = process::Start(request);
    returned = true;
  });
  bool startReturned = Eventually([&] { return returned.load(); });
  std::ofstream(hold) << "go";  // releases the probe whatever happened, so nothing hangs
  // The thread uses the local request, result and flag by reference, so it must finish before the
  // test reads the result or leaves.
  starter.join();
  EXPECT_TRUE(startReturned);
  EXPECT_EQ(result, process::kSuccess);
  auto record = AwaitRecord(record_);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->input, request.input) << "the input still arrives whole";

  // A program that exits without reading: the write fails quietly (no SIGPIPE ends us).
  process::StartRequest exits;
  exits.program = "true";
  exits.input = request.input;
  EXPECT_EQ(process::Start(exits), process::kSuccess);
  // Keeps the test process alive while the pending write meets the closed pipe; a SIGPIPE would
  // end the test program during this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

TEST_F(ProcessTest, ProgramsThatEndAreReaped) {
  ProbeRecord record = StartProbe(ProbeRequest("process_probe.exe"));
  // A missing record leaves pid at 0, and kill(0, 0) addresses the caller's own process group: it
  // would succeed and the wait below would run its full length.
  ASSERT_GT(record.pid, 0);
  // A zombie still answers kill(pid, 0); a reaped process does not.
  EXPECT_TRUE(Eventually([&] { return ::kill(record.pid, 0) != 0 && errno == ESRCH; }));
}

TEST_F(ProcessTest, RunAsNeedsRoot) {
  process::StartRequest request = ProbeRequest("process_probe.exe", "elevated");
  request.verb = process::Verb::RunAs;
  request.show = process::Show::Normal;
  if (::geteuid() == 0) {
    EXPECT_EQ(StartProbe(request).arguments, Arguments{"elevated"}) << "root is the administrator";
  }
  // Anyone else's elevation is refused and nothing starts. As root, a child process that
  // has become nobody asks.
  std::filesystem::remove(record_);
  if (::geteuid() == 0) {
    // Only the child gives up root; the parent needs it for the rest of the test program.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit on each path, so it never runs the fixture's clean-up or the
    // remaining tests a second time.
    if (pid == 0) {
      // The group goes first, because a process that has given up its user id may no longer change
      // its group. Real, effective and saved ids all change, so root cannot be regained.
      if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) ::_exit(2);
      ::_exit(process::Start(request) == process::kCancelled ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody; 1: not cancelled";
  } else {
    EXPECT_EQ(process::Start(request), process::kCancelled);
  }
  // A program started by mistake would write its record a moment later, so its absence means
  // something only after a pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST(Process, Wow64IsA32BitProcessOnA64BitSystem) {
  // A 64-bit program is never a WOW64 process. For a 32-bit build the answer depends on the
  // system, so nothing is asserted.
  if (sizeof(void*) == 8) {
    EXPECT_FALSE(process::IsWow64Process());
  }
}

// ---------------------------------------------------------------------------------------
// The command interpreter's stand-in.

// Runs the staged cmd with `arguments` and waits: its exit status, or -1.
int RunCmd(const Arguments& arguments) {
  std::string program = StageFolder() + "/cmd";
  std::vector<char*> argv{program.data()};
  // The argument vector needs writable pointers, and the strings behind them must stay in place
  // until the spawn is done; copies is not changed after its pointers are taken.
  Arguments copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // An end by a signal also gives -1, which no exit status can equal, as those run from 0 to 255.
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(ProcessTest, CmdRunsTheProgramItNamesWithItsArguments) {
  ASSERT_TRUE(std::filesystem::exists(StageFolder() + "/cmd")) << "the staged stand-in";
  // The system's own call: cmd.exe found on the search path, the probe too.
  ScopedEnvironment path("PATH", StageFolder() + ":" + TestFolder() + ":" + ::getenv("PATH"));
  process::StartRequest request;
  request.program = "cmd.exe";
  // $(x) is passed without quotes and has to arrive as those four characters: no shell expands it
  // on the way.
  request.parameters = "/c process_probe.exe " + process::QuoteArgument(record_) +
                       " Kestro /disconnect \"a b\" \"; rm -rf /\" $(x) 誠";
  request.verb = process::Verb::RunAs;
  request.input = "through";
  // Elevation is refused to anyone but root, so other users run the same check with a plain open.
  if (::geteuid() != 0) request.verb = process::Verb::Open;
  ProbeRecord record = StartProbe(request);
  // The record comes from the probe and not from cmd, which shows that the name went through the
  // second lookup as well.
  EXPECT_EQ(record.program, probe_);
  EXPECT_EQ(record.arguments, (Arguments{"Kestro", "/disconnect", "a b", "; rm -rf /", "$(x)", "誠"}));
  EXPECT_EQ(record.input, "through") << "cmd hands its standard input on";
}

TEST_F(ProcessTest, CmdLooksBesideItselfFirst) {
  std::filesystem::copy_file(StageFolder() + "/cmd", dir_.path() / "cmd");
  // PATH is not changed in this test, so the upper-case copy is found because it lies beside cmd.
  std::filesystem::copy_file(probe_, dir_.path() / "PROCESS_PROBE");
  process::StartRequest request;
  request.program = dir_.File("cmd");
  request.parameters = "/C PROCESS_PROBE.exe " + process::QuoteArgument(record_) + " x";
  ProbeRecord record = StartProbe(request);
  EXPECT_EQ(record.program, dir_.File("PROCESS_PROBE"));
  EXPECT_EQ(record.arguments, Arguments{"x"});
}

TEST_F(ProcessTest, CmdExitsWithTheProgramsStatusAndRefusesWhatItCannotDo) {
  ScopedEnvironment path("PATH", TestFolder() + ":" + ::getenv("PATH"));
  {
    // Limited to this block: the accepted run at the end expects status 0 from the same probe.
    ScopedEnvironment exitStatus("KESTRO_PROBE_EXIT", "7");
    EXPECT_EQ(RunCmd({"/c", "process_probe", record_}), 7);
    EXPECT_TRUE(std::filesystem::exists(record_));
  }
  // 127 is the status shells give for a command that was not found, distinct from the 1 used for
  // wrong usage.
  EXPECT_EQ(RunCmd({"/c", "no_such_program.exe"}), 127);
  EXPECT_EQ(RunCmd({}), 1) << "usage";
  EXPECT_EQ(RunCmd({"/k", "process_probe", record_}), 1) << "usage";
  EXPECT_EQ(RunCmd({"/c"}), 1) << "usage";
  // Clears the record of the first run, so that the one read at the end belongs to the accepted
  // run.
  std::filesystem::remove(record_);
  // Each operator stands as an argument of its own, the form in which a shell would act on it.
  for (const char* op : {">", ">>", "<", "|", "&", "&&", "||"}) {
    SCOPED_TRACE(op);
    EXPECT_EQ(RunCmd({"/c", "process_probe", record_, op, dir_.File("out")}), 1);
  }
  EXPECT_EQ(RunCmd({"/c", "process_probe", record_, "a>b", "|x"}), 0) << "only whole operators are refused";
  auto record = AwaitRecord(record_);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->arguments, (Arguments{"a>b", "|x"}));
  // Neither the refused runs nor the accepted one redirected anything into the file named after
  // the operator.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("out")));
}

}  // namespace
