// rasdial and cmdIKE, run as the system runs them, with the scripted dialer behind them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <thread>

#include "platform/ras.h"
#include "ras_test_support.h"
#include "testing/files.h"
#include "testing/scripted_dialer.h"

// Handed to posix_spawn further down, so that the shell and the cmdIKE it starts run with this
// process's environment.
extern char** environ;

namespace {

namespace ras = platform::ras;
using ras_testing::DialRecorder;
using ras_testing::ProgramRun;
using ras_testing::RunProgram;

constexpr const char* kServer = "node.test";
constexpr const char* kPassword = "Pa55-word";

// How the system reads rasdial's output, line by line without the line ends: a line ending
// with the entry name and "。" tells success; one ending with a digit and "。" tells failure,
// and the four bytes before "。" are its error text.
struct Verdict {
  bool success = false;
  std::string failure;
};
// Cuts the output at each "\r\n"; a last line without one is taken up to the end of the output.
// Lines that fit neither form add nothing, so a test can tell one outcome from none or several by
// the size of the result.
std::vector<Verdict> VerdictsOf(const std::string& output, const std::string& entry) {
  const std::string fullStop = "。";
  std::vector<Verdict> verdicts;
  std::size_t begin = 0;
  while (begin < output.size()) {
    std::size_t end = output.find("\r\n", begin);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(begin, end - begin);
    // After a last line without a line end this lies past the output's size, which the loop's
    // condition takes as the end.
    begin = end + 2;
    if (!line.ends_with(fullStop)) continue;
    std::string before = line.substr(0, line.size() - fullStop.size());
    // The name is compared byte for byte and before the digit test, so an entry whose own name
    // ends with a digit still reads as success.
    if (before.ends_with(entry)) {
      verdicts.push_back({true, ""});
    } else if (before.size() >= 4 && std::isdigit(static_cast<unsigned char>(before.back()))) {
      // For "连接失败，错误 809。" the four bytes are " 809": a three-digit number brings the blank in
      // front of it along, which is why the tests expect that blank.
      verdicts.push_back({false, before.substr(before.size() - 4)});
    }
  }
  return verdicts;
}

class StandInTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Dialers outlive the rasdial that started them; they come back to this process, which
    // reaps them, instead of lingering as zombies.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  void SetUp() override { ras_testing::SetKestroEntry(kServer); }
  // Hanging up comes first, so that dialers can end and be reaped here. WNOHANG keeps the loop
  // from waiting for a child that is still running; such a child is left for a later call.
  void TearDown() override {
    ras_testing::HangUpEverything();
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  // The script is filed under the server name that SetUp gives the entry, which is how a dial of
  // Kestro meets it.
  void Script(const std::string& script) {
    testing_support::WriteDialScript(places_.scripts(), kServer, script);
  }
  std::vector<std::string> DialLog() const {
    return testing_support::ReadDialLog(places_.scripts(), kServer);
  }

  // A member, so it is built before SetUp and destroyed after TearDown: the hang-up there still
  // finds the places it works in.
  ras_testing::RasPlaces places_;
};

TEST_F(StandInTest, RasdialConnectsAndTheConnectionOutlivesIt) {
  Script("state 0 0\nstate 5 10\nexpect-password Pa55-word\nstate 14 10\nconnected kestro1 198.18.0.3 10\n");
  // The arguments name only the entry and the user. The password comes through standard input with
  // a line end, and expect-password in the script fails the dial if it arrives changed.
  ProgramRun run = RunProgram(RASDIAL_PATH, {"Kestro", "player"}, std::string(kPassword) + "\r\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "正在连接到 Kestro...\r\n"
            "正在验证用户名及密码...\r\n"
            "正在网络上注册您的计算机...\r\n"
            "已连接 Kestro。\r\n"
            "命令已完成。\r\n");
  // Two lines end with "。", but "命令已完成。" has neither the entry name nor a digit in front of it, so
  // a single verdict is left.
  auto verdicts = VerdictsOf(run.output, "Kestro");
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_TRUE(verdicts[0].success);

  // RunProgram has already returned rasdial's exit status, so what is listed here no longer
  // depends on that process.
  auto active = ras::ActiveConnections();
  ASSERT_EQ(active.size(), 1u) << "the connection lives in its dialer";
  EXPECT_EQ(active[0].interfaceName, "kestro1");
  EXPECT_EQ(RunProgram(RASDIAL_PATH, {}).output, "已连接\r\nKestro\r\n命令已完成。\r\n");
  auto log = DialLog();
  ASSERT_EQ(log.size(), 1u);
  // The log tells that a password was given but must not hold its text.
  EXPECT_NE(log[0].find("password=yes"), std::string::npos);
  EXPECT_EQ(log[0].find(kPassword), std::string::npos);

  ProgramRun hangUp = RunProgram(RASDIAL_PATH, {"/disconnect"});
  EXPECT_EQ(hangUp.status, 0);
  EXPECT_EQ(hangUp.output, "命令已完成。\r\n");
  ras::ConnectionStatus status;
  // Asked repeatedly, because the dialer may still be ending when rasdial has already returned.
  EXPECT_TRUE(ras_testing::Eventually(
      [&] { return ras::GetConnectStatus(active[0].connection, status) == ras::kErrorInvalidHandle; }))
      << "the dialer ended, and with nobody left to remove its record it reads as stale";
  EXPECT_TRUE(places_.RecordFiles().empty());
  EXPECT_EQ(RunProgram(RASDIAL_PATH, {}).output, "没有连接\r\n命令已完成。\r\n");
}

TEST_F(StandInTest, RasdialWithTheEntryAloneUsesTheKeptCredentials) {
  // The command line below carries neither user nor password, so "keeper" in the log and the
  // matched password can only come from these kept parameters.
  ASSERT_EQ(ras::SetEntryDialParams({"Kestro", "", "keeper", kPassword, ""}, true), 0);
  Script("expect-password Pa55-word\nconnected kestro1 198.18.0.3 0\n");
  ProgramRun run = RunProgram(RASDIAL_PATH, {"Kestro"});
  EXPECT_EQ(run.status, 0) << run.output;
  auto log = DialLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("entry=Kestro user=keeper password=yes")) << log[0];
}

TEST_F(StandInTest, RasdialTellsFailuresTheWayTheSystemReadsThem) {
  struct Case {
    const char* what;
    const char* entry;
    const char* script;  // none: the server name does not resolve
    long error;
  } cases[] = {
      {"refused", "Kestro", "state 0 0\nstate 5 10\nerror 691 10\n", 691},
      {"wrong password", "Kestro", "expect-password not-this\nconnected kestro1 198.18.0.3 0\n", 691},
      {"no answer", "Kestro", "state 0 0\nerror 809 10\n", 809},
      {"unknown server", "Kestro", nullptr, 868},
      {"dialer ends without a word", "Kestro", "state 0 0\n", 628},
      {"no answer within the time limit", "Kestro", "state 0 0\nsilence\n", 718},
      {"no such entry", "Nowhere", "connected kestro1 198.18.0.3 0\n", 623},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the script of the case before, since "unknown server" depends on there being
    // none. Removing a file that does not exist is no error, which covers the first case.
    std::filesystem::remove(places_.scripts() / (std::string(kServer) + ".script"));
    if (c.script != nullptr) Script(c.script);
    ProgramRun run = RunProgram(RASDIAL_PATH, {c.entry, "player", kPassword});
    const std::string number = std::to_string(c.error);
    // An exit status holds only eight bits: 691 & 0xFF is 179 and 809 & 0xFF is 41. None of the
    // errors in the table comes out as 0, so each still reads as a failure.
    EXPECT_EQ(run.status, c.error & 0xFF);
    EXPECT_TRUE(run.output.starts_with("正在连接到 " + std::string(c.entry) + "...\r\n")) << run.output;
    const std::string errorLine = "远程访问错误 " + number + " - " + ras::ErrorText(c.error) + "\r\n";
    // This line carries the number and the error text for people. It must not read as a verdict as
    // well, which the size check below would show.
    EXPECT_NE(run.output.find(errorLine), std::string::npos);
    EXPECT_TRUE(run.output.ends_with("连接失败，错误 " + number + "。\r\n"));
    auto verdicts = VerdictsOf(run.output, c.entry);
    ASSERT_EQ(verdicts.size(), 1u) << "one line alone tells the outcome";
    EXPECT_FALSE(verdicts[0].success);
    EXPECT_EQ(verdicts[0].failure, " " + number);
    EXPECT_TRUE(ras_testing::Eventually([] { return ras::ActiveConnections().empty(); }))
        << "a failed dial leaves no connection behind";
  }
}

TEST_F(StandInTest, CmdIkeLeavesTheOutcomeInTheFixedFileForTheEngine) {
  // cmdIKE's outcome is read from this file, not from the output that RunProgram returns.
  const auto outputFile = places_.driveRoot() / "3.txt";
  struct Case {
    const char* what;
    const char* script;
    int status;
    Verdict verdict;
  } cases[] = {
      {"connected", "expect-password Pa55-word\nconnected kestro2 198.18.0.4 10\n", 0, {true, ""}},
      {"no answer", "state 0 0\nerror 809 10\n", 809 & 0xFF, {false, " 809"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.script);
    ProgramRun run = RunProgram(CMDIKE_PATH, {"Kestro", "player"}, std::string(kPassword) + "\n");
    EXPECT_EQ(run.status, c.status);
    auto verdicts = VerdictsOf(testing_support::ReadFileBytes(outputFile), "Kestro");
    // The file of the first case is still in place when the second one runs, so a single verdict
    // also shows that its content was replaced, not added to.
    ASSERT_EQ(verdicts.size(), 1u) << testing_support::ReadFileBytes(outputFile);
    EXPECT_EQ(verdicts[0].success, c.verdict.success);
    EXPECT_EQ(verdicts[0].failure, c.verdict.failure);
    // Ends the first case's connection before the next dial of the same entry.
    ras_testing::HangUpEverything();
  }
  auto log = DialLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_NE(log[0].find("password=yes"), std::string::npos) << "the password reached the dialer";
  for (const std::string& line : log) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;

  // Removed first, so that finding no file afterwards proves the run with too few arguments wrote
  // none.
  std::filesystem::remove(outputFile);
  EXPECT_EQ(RunProgram(CMDIKE_PATH, {"Kestro"}).status, 1);
  EXPECT_FALSE(std::filesystem::exists(outputFile)) << "wrong usage runs nothing";
}

TEST_F(StandInTest, RasdialHangsUpAConnectionDialedByAnotherProcess) {
  Script("connected kestro3 198.18.0.5 0\n");
  // This process dials by itself and keeps the recorder, so it can watch its own connection end at
  // the request of another process.
  DialRecorder recorder;
  ras::Connection connection = 0;
  ASSERT_EQ(ras::Dial({"Kestro", "", "player", kPassword, ""}, recorder.Notifier(), connection), 0);
  ASSERT_TRUE(recorder.WaitForState(ras::kStateConnected));

  // The entry in lower case and the switch in upper case must work like "Kestro" and
  // "/disconnect".
  ProgramRun run = RunProgram(RASDIAL_PATH, {"kestro", "/DISCONNECT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "命令已完成。\r\n");
  ASSERT_TRUE(recorder.WaitForState(ras::kStateDisconnected));
  ras::ConnectionStatus status;
  // Needs no repeated asking, unlike after a dial by rasdial: the handle must be invalid as soon
  // as the disconnected state has been told.
  EXPECT_EQ(ras::GetConnectStatus(connection, status), ras::kErrorInvalidHandle);

  // With nothing left to hang up, the same request answers 1 and says so instead of reporting
  // completion.
  ProgramRun again = RunProgram(RASDIAL_PATH, {"Kestro", "/disconnect"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.output, "没有连接\r\n");
  EXPECT_TRUE(recorder.WaitUntilReleased());
}

// The engine's console path: a program starts cmdIKE with the password on its standard
// input and lives on after cmdIKE and rasdial have exited.
class ConsoleRequester {
 public:
  // Writes cmdIKE's exit status into `statusFile` once it has ended.
  ConsoleRequester(const std::string& password, const std::filesystem::path& statusFile) {
    int input[2];
    if (::pipe(input) != 0) return;
    // The child gets the read end as its standard input and closes its copy of the write end. If
    // it kept that copy, its input would not end when this process closes its own.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, input[1]);
    // After -c the shell takes the program as $0 and the status file as $1, quoted so that blanks
    // in a path do no harm. The echo must directly follow cmdIKE to catch its status. The final
    // exec turns the shell itself into sleep, so pid_ stays the process that started cmdIKE and
    // End leaves no sleep behind.
    std::string shell = "/bin/sh", option = "-c",
                script = "\"$0\" Kestro player; echo $? > \"$1\"; exec sleep 600", program = CMDIKE_PATH,
                status = statusFile.string();
    char* argv[] = {shell.data(), option.data(), script.data(), program.data(), status.data(), nullptr};
    // A failed spawn leaves pid_ without a defined value, so it is set back to the one that
    // started() and End() take as nothing running.
    if (::posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    const std::string line = password + "\n";
    // The short line fits into the pipe's buffer, so the write does not wait for cmdIKE to read. A
    // requester that did not get the whole password is ended at once.
    if (::write(input[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) End();
    ::close(input[1]);
  }
  // Also covers a test that a failed ASSERT leaves early, which would otherwise leave the sleep
  // running.
  ~ConsoleRequester() { End(); }
  bool started() const { return pid_ > 0; }
  // Ends it hard, as a crash would.
  void End() {
    // Lets the destructor follow an explicit End. It also keeps -1 away from kill, where it would
    // mean every process this one may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

TEST_F(StandInTest, CmdIkesConnectionOutlivesRasdialAndEndsWithTheProgramThatStartedCmdIke) {
  Script("expect-password Pa55-word\nconnected kestro2 198.18.0.4 0\n");
  const auto statusFile = places_.root() / "cmdike-status";
  ConsoleRequester requester(kPassword, statusFile);
  ASSERT_TRUE(requester.started());
  // The shell creates the file before echo writes to it, so existing is not enough; the line end
  // shows that the whole number is there.
  ASSERT_TRUE(ras_testing::Eventually([&] { return testing_support::ReadFileBytes(statusFile).ends_with("\n"); }));
  EXPECT_EQ(testing_support::ReadFileBytes(statusFile), "0\n");
  auto verdicts = VerdictsOf(testing_support::ReadFileBytes(places_.driveRoot() / "3.txt"), "Kestro");
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_TRUE(verdicts[0].success);

  // cmdIKE and rasdial are gone; a dialer tied to either would have hung up by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(ras::ActiveConnections().size(), 1u) << "the connection outlives cmdIKE and rasdial";

  // SIGKILL gives the requester no chance to ask for a hang-up, so the connection has to end
  // without its help.
  requester.End();
  EXPECT_TRUE(ras_testing::Eventually([] { return ras::ActiveConnections().empty(); }))
      << "the requester died: its connection hung up by itself";
  EXPECT_TRUE(places_.RecordFiles().empty());
}

}  // namespace
