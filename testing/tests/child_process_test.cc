/*
 * Runs real sh and sleep programs through ChildProcess and RunToEnd and checks how their end,
 * output, environment, lifetime and resource use are reported. Short cases run a script to its
 * end; the others keep a ChildProcess object and act on it while the program runs. The checks need
 * a /proc file system and a POSIX shell.
 */
#include "testing/child_process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ChildEnd;
using testing_support::ChildProcess;

ChildEnd Shell(const std::string& script, const ChildProcess::Environment& environment = {}) {
  ChildProcess::Options options;
  options.environment = environment;
  return testing_support::RunToEnd({"sh", "-c", script}, options);
}

// An ended process keeps its /proc entry until its parent reaps it, so this is true only once the
// child is both dead and waited for.
bool Gone(int pid) { return !std::filesystem::exists("/proc/" + std::to_string(pid)); }

TEST(ChildProcessTest, ReportsAnExitStatusOrTheEndingSignal) {
  struct Case {
    const char* script;
    bool signalled;
    int code;
  } cases[] = {{"exit 0", false, 0}, {"exit 7", false, 7}, {"kill -TERM $$", true, SIGTERM}, {"kill -KILL $$", true, SIGKILL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ChildEnd end = Shell(c.script);
    EXPECT_EQ(end.signalled, c.signalled) << end.Describe();
    EXPECT_EQ(end.code, c.code) << end.Describe();
  }
  // Shells report death by signal as 128 plus its number: SIGKILL is 9, giving 137.
  EXPECT_EQ(Shell("kill -KILL $$").ShellStatus(), 128 + SIGKILL);
}

TEST(ChildProcessTest, ExtraEnvironmentIsLaidOverTheCallersOwn) {
  testing_support::ScopedEnvironment replaced("KESTRO_CHILD_REPLACED", "outer");
  testing_support::ScopedEnvironment kept("KESTRO_CHILD_KEPT", "kept");
  // The tests are chained with &&, so one mismatch makes the exit status non-zero. The grep count
  // proves the replaced variable appears once, not as an old and a new entry side by side; "a=b c"
  // proves a value may hold an equals sign and a space.
  const ChildEnd end = Shell(R"sh(test "$KESTRO_CHILD_REPLACED" = inner && test "$KESTRO_CHILD_KEPT" = kept &&
                                test "$KESTRO_CHILD_NEW" = "a=b c" && test "$(env | grep -c ^KESTRO_CHILD_REPLACED=)" = 1)sh",
                             {{"KESTRO_CHILD_REPLACED", "inner"}, {"KESTRO_CHILD_NEW", "a=b c"}});
  EXPECT_TRUE(end.ExitedWith(0)) << end.Describe();
}

TEST(ChildProcessTest, StandardOutputAndErrorGoToTheirFilesEmptiedFirst) {
  testing_support::TempDir folder;
  const std::string out = folder.File("out"), err = folder.File("err");
  ChildProcess::Options options;
  options.stdoutPath = out;
  options.stderrPath = err;
  // This run leaves text in both files; if the next one appended, out would read "old" before "to
  // out".
  testing_support::RunToEnd({"sh", "-c", "echo old; echo old >&2"}, options);
  const ChildEnd end = testing_support::RunToEnd({"sh", "-c", "echo to out; echo to err >&2"}, options);
  EXPECT_TRUE(end.ExitedWith(0)) << end.Describe();
  EXPECT_EQ(testing_support::ReadFileBytes(out), "to out\n");
  EXPECT_EQ(testing_support::ReadFileBytes(err), "to err\n");
}

TEST(ChildProcessTest, PipedOutputIsReadUntilTheCallerHasWhatItWaitsFor) {
  ChildProcess::Options options;
  options.pipeStdout = true;
  // exec puts sleep in the shell's place under the same pid. Without it, Kill could end the shell
  // alone and leave sleep holding the pipe open, and the last read would not end at once.
  ChildProcess child({"sh", "-c", "echo one; echo ready; exec sleep 30"}, options);
  ASSERT_TRUE(child.started()) << child.error();
  const std::string said = child.ReadStdoutUntil([](const std::string& s) { return s.find("ready\n") != s.npos; });
  EXPECT_EQ(said, "one\nready\n");
  EXPECT_FALSE(child.Poll()) << "still running after it said so";
  // Nothing more comes: the read ends at its limit with nothing.
  EXPECT_EQ(child.ReadStdoutUntil([](const std::string&) { return false; }, 50), "");
  EXPECT_EQ(child.Kill().code, SIGKILL);
  // The output closed with the program: a read ends at once.
  EXPECT_EQ(child.ReadStdoutUntil([](const std::string&) { return false; }, 10000), "");
}

TEST(ChildProcessTest, AProgramThatCannotStartSaysWhy) {
  ChildProcess child({"/nonexistent/kestro-no-such-program"});
  EXPECT_FALSE(child.started());
  EXPECT_NE(child.error().find("kestro-no-such-program"), std::string::npos) << child.error();
  EXPECT_FALSE(child.Poll());
  // The name has no slash, so it is searched for on PATH; 127 is the shell's status for a command
  // not found.
  EXPECT_EQ(testing_support::RunToEnd({"kestro-no-such-program-on-the-path"}).ShellStatus(), 127);
}

TEST(ChildProcessTest, WaitingHasALimitAndTerminateLetsTheProgramCleanUp) {
  // A shell runs its trap only after the current foreground command ends, so the short sleep keeps
  // the answer to TERM quick.
  ChildProcess child({"sh", "-c", "trap 'exit 3' TERM; while :; do sleep 0.05; done"});
  ASSERT_TRUE(child.started()) << child.error();
  EXPECT_FALSE(child.WaitFor(100)) << "it runs on";
  EXPECT_TRUE(child.Terminate().ExitedWith(3)) << "its handler ran";
  EXPECT_TRUE(child.Poll()->ExitedWith(3)) << "the end is kept once reaped";
}

TEST(ChildProcessTest, WhatStillRunsIsKilledWithTheObject) {
  int pid = -1;
  {
    ChildProcess child({"sleep", "30"});
    ASSERT_TRUE(child.started()) << child.error();
    pid = child.pid();
    // The move hands the process over: child no longer counts as started, and the end of this
    // block destroys moved, which must kill the program.
    ChildProcess moved = std::move(child);
    EXPECT_FALSE(child.started());
    EXPECT_EQ(moved.pid(), pid);
    // Shows the pid was there to begin with, so the check after the block means something.
    EXPECT_FALSE(Gone(pid));
  }
  EXPECT_TRUE(Gone(pid)) << "killed and reaped";
}

TEST(ChildProcessTest, CpuTimeAndPeakMemoryAreReadWhileItRuns) {
  // The loop uses only shell builtins, so the CPU time is charged to this process and not to
  // children.
  ChildProcess child({"sh", "-c", "while :; do :; done"});
  ASSERT_TRUE(child.started()) << child.error();
  // Burns CPU until it has used some; the wait ends early only if it never shows.
  child.WaitFor(0);
  // Gives up after 500 rounds of 10 ms, about five seconds, if 20 ms of CPU time never shows.
  for (int round = 0; round < 500 && child.CpuTimeMs() < 20; ++round) child.WaitFor(10);
  EXPECT_GE(child.CpuTimeMs(), 20);
  EXPECT_LT(child.CpuTimeMs(), 60000);
  EXPECT_GT(child.PeakResidentKb(), 0);
  child.Kill();
  // The figure can be read only while the program lives; afterwards it is 0.
  EXPECT_EQ(child.CpuTimeMs(), 0);
}

}  // namespace
