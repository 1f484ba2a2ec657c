/*
 * Runs whole dials against a scripted dialer process and checks what the caller sees: return
 * values, notifier calls, connection status and record files. Each test writes a script for the
 * server, dials the Kestro entry and follows the calls through a DialRecorder. Errors found before
 * a dialer starts come back from Dial itself, while later ones arrive as the last notifier call.
 * Tests wait for the notifier's release before they judge the complete list of calls, because
 * until then another call could still come.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <vector>

#include "platform/ras.h"
#include "ras/connection_records.h"
#include "ras/process_identity.h"
#include "ras/ras_places.h"
#include "ras_test_support.h"
#include "testing/scripted_dialer.h"

namespace {

namespace ras = platform::ras;
using ras_testing::DialRecorder;
using ras_testing::RasPlaces;

// Serves both as the address in the entry and as the stem of the script file's name, so the dialer
// finds its script only while the two agree.
constexpr const char* kServer = "node.test";

// The member places_ is built before SetUp and destroyed after TearDown. The entry is therefore
// written into the temporary folder, and the final hang-up still finds the records there.
class DialTest : public ::testing::Test {
 protected:
  void SetUp() override { ras_testing::SetKestroEntry(kServer); }
  void TearDown() override { ras_testing::HangUpEverything(); }

  // Dials the Kestro entry, whose server plays `script` (none when null).
  long DialWith(const char* script, const DialRecorder& recorder, ras::Connection& connection,
                ras::DialParams params = {"Kestro", "", "player", "Pa55-word", ""}) {
    // The script has to be in place before Dial starts the program that plays it. A null script
    // writes nothing, and a file left by an earlier dial stays where it is.
    if (script != nullptr) testing_support::WriteDialScript(places_.scripts(), kServer, script);
    return ras::Dial(params, recorder.Notifier(), connection);
  }

  RasPlaces places_;
};

TEST_F(DialTest, ConnectsReportingEachStateThenHangsUp) {
  DialRecorder recorder;
  ras::Connection connection = 0;
  ASSERT_EQ(DialWith("state 0 10\nstate 1 10\nstate 5 10\nstate 24 10\nconnected kestro0 198.18.0.2 10\n",
                     recorder, connection),
            0);
  ASSERT_NE(connection, 0u);
  ASSERT_TRUE(recorder.WaitForState(ras::kStateConnected));
  // The connection handle is the dialer's PID, so the test can ask the system about the process
  // directly. getsid returns the process's own PID only for a session leader.
  const pid_t dialer = static_cast<pid_t>(connection);
  EXPECT_EQ(::getsid(dialer), dialer) << "a session of its own: a terminal's ^C does not reach it";

  std::vector<std::uint32_t> states;
  for (const DialRecorder::Event& event : recorder.Events()) {
    EXPECT_EQ(event.message, ras::kDialEventMessage);
    EXPECT_EQ(event.error, 0u);
    EXPECT_NE(event.thread, std::this_thread::get_id()) << "the notifier runs on the facility's thread";
    states.push_back(event.state);
  }
  // The calls must come in script order with none repeated. Having waited for the connected state,
  // the list already holds the four before it.
  EXPECT_EQ(states, (std::vector<std::uint32_t>{0, 1, 5, 24, ras::kStateConnected}));

  ras::ConnectionStatus status;
  ASSERT_EQ(ras::GetConnectStatus(connection, status), 0);
  EXPECT_EQ(status.state, ras::kStateConnected);
  EXPECT_EQ(status.deviceName, "kestro0");
  auto active = ras::ActiveConnections();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].connection, connection);
  EXPECT_EQ(active[0].entryName, "Kestro");
  EXPECT_EQ(active[0].interfaceName, "kestro0");
  EXPECT_EQ(active[0].address, "198.18.0.2");
  EXPECT_EQ(places_.RecordFiles().size(), 1u);

  ASSERT_EQ(ras::HangUp(connection), 0);
  ASSERT_TRUE(recorder.WaitForState(ras::kStateDisconnected));
  // The record goes before the notifier hears of the end, so status agrees at once.
  EXPECT_EQ(ras::GetConnectStatus(connection, status), ras::kErrorInvalidHandle);
  EXPECT_EQ(ras::HangUp(connection), ras::kErrorInvalidHandle);
  EXPECT_TRUE(places_.RecordFiles().empty());
  // After the release no copy of the notifier is left to add an event, which makes the count below
  // final: five states while connecting and one disconnected, six in all.
  ASSERT_TRUE(recorder.WaitUntilReleased());
  EXPECT_EQ(recorder.Events().size(), states.size() + 1) << "nothing after disconnected";
  EXPECT_TRUE(ras::ActiveConnections().empty());

  auto log = testing_support::ReadDialLog(places_.scripts(), kServer);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("entry=Kestro user=player password=yes argv=")) << log[0];
  EXPECT_EQ(log[0].find("Pa55-word"), std::string::npos) << "no credential on the command line";
  // The search starts at "argv=" because the user name rightly appears earlier in the line, as
  // "user=player".
  EXPECT_EQ(log[0].find("player", log[0].find("argv=")), std::string::npos);
}

// In each of these cases Dial returns 0, since the dialer did start, and the failure reaches the
// caller through the notifier. Afterwards neither a status nor a record file may remain.
TEST_F(DialTest, DialsThatFailEndWithTheirError) {
  enum class Then { Wait, HangUpAfterFirstState, KillTheDialer };
  struct Case {
    const char* what;
    const char* script;  // none: the server has no script, as a name that does not resolve
    Then then;
    std::uint32_t error;
  } cases[] = {
      {"refused", "state 0 0\nstate 5 10\nerror 691 10\n", Then::Wait, 691},
      {"wrong password", "state 0 0\nexpect-password other\nconnected kestro0 198.18.0.2 0\n", Then::Wait,
       691},
      {"unknown server", nullptr, Then::Wait, 868},
      {"dialer ends without a word", "state 0 0\nstate 1 10\n", Then::Wait, 628},
      {"hung up while dialing", "state 0 0\nsilence\n", Then::HangUpAfterFirstState, 628},
      {"dialer killed", "silence\n", Then::KillTheDialer, 628},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // DialWith leaves an existing file alone when the script is null. Without this removal the
    // "unknown server" case would play the script of "wrong password" before it and end with 691
    // instead of 868.
    std::filesystem::remove(places_.scripts() / (std::string(kServer) + ".script"));
    DialRecorder recorder;
    ras::Connection connection = 0;
    ASSERT_EQ(DialWith(c.script, recorder, connection), 0);
    if (c.then == Then::HangUpAfterFirstState) {
      // State 0 shows that the dialer is running and has reported, so the hang-up falls in the
      // middle of the dial.
      ASSERT_TRUE(recorder.WaitForState(0));
      EXPECT_EQ(ras::HangUp(connection), 0);
    } else if (c.then == Then::KillTheDialer) {
      // The signal bypasses the facility, which has to notice the end of the process by itself and
      // report 628 as for a lost connection.
      ASSERT_EQ(::kill(static_cast<pid_t>(connection), SIGKILL), 0);
    }
    // The error must have arrived and the notifier been released before the events are copied;
    // only then is back() certain to be the last call.
    ASSERT_TRUE(recorder.WaitForError());
    ASSERT_TRUE(recorder.WaitUntilReleased());
    auto events = recorder.Events();
    EXPECT_EQ(events.back().error, c.error);
    for (const DialRecorder::Event& event : events) {
      EXPECT_NE(event.state, ras::kStateConnected);
      // The loop variable is a reference into events, so comparing addresses tells whether this is
      // the final element. An error in an earlier call fails the check.
      EXPECT_TRUE(event.error == 0 || &event == &events.back()) << "one failure, the last call";
    }
    ras::ConnectionStatus status;
    EXPECT_EQ(ras::GetConnectStatus(connection, status), ras::kErrorInvalidHandle);
    EXPECT_TRUE(places_.RecordFiles().empty());
  }
}

TEST_F(DialTest, WithoutARunnableDialerAnswers608AtOnce) {
  const std::string notExecutable = (places_.root() / "dialer.txt").string();
  // A file made by ofstream gets no execute permission. The temporary stream is destroyed at the
  // end of the statement, so the text is written and the file closed before the dial.
  std::ofstream(notExecutable) << "#!/bin/sh\necho connected x 1.2.3.4\n";
  struct Case {
    const char* what;
    std::string dialer;  // empty: none set, so the entry's own kind of dialer is looked for
  } cases[] = {
      {"missing program", (places_.root() / "no-such-dialer").string()},
      {"not executable", notExecutable},
      {"a folder", places_.root().string()},
      {"no IKEv2 dialer installed", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The variable is removed for the last case, since setting it to an empty string would still
    // leave it set. The changes last until the RasPlaces of this test is destroyed.
    if (c.dialer.empty()) {
      ::unsetenv("KESTRO_DIALER");
    } else {
      ::setenv("KESTRO_DIALER", c.dialer.c_str(), 1);
    }
    DialRecorder recorder;
    // Starting from 77 shows that a failed Dial writes 0 into the handle rather than leaving it
    // untouched.
    ras::Connection connection = 77;
    EXPECT_EQ(DialWith("connected kestro0 198.18.0.2 0\n", recorder, connection),
              ras::kErrorDeviceDoesNotExist);
    EXPECT_EQ(connection, 0u);
    // The answer comes as the return value alone: the notifier is let go without having been
    // called.
    EXPECT_TRUE(recorder.WaitUntilReleased());
    EXPECT_TRUE(recorder.Events().empty());
    EXPECT_TRUE(ras::ActiveConnections().empty());
  }
}

TEST_F(DialTest, RefusesRequestsThatCouldForgeALineBeforeStarting) {
  // The first four cases put a line break into the password, user name, domain and phone number in
  // turn, once as a carriage return. The fifth has no break but a password of 257 characters,
  // which is too long. All of them answer 87.
  ras::DialParams cases[] = {
      {"Kestro", "", "player", "Pa55\nserver evil", ""},
      {"Kestro", "", "player\r", "Pa55", ""},
      {"Kestro", "", "player", "Pa55", "\ndomain"},
      {"Kestro", "node.test\nuser root", "player", "Pa55", ""},
      {"Kestro", "", "player", std::string(257, 'p'), ""},
  };
  for (const ras::DialParams& params : cases) {
    SCOPED_TRACE(params.userName + "|" + params.phoneNumber);
    DialRecorder recorder;
    ras::Connection connection = 0;
    EXPECT_EQ(DialWith("connected kestro0 198.18.0.2 0\n", recorder, connection, params), 87);
    EXPECT_TRUE(recorder.WaitUntilReleased());
    EXPECT_TRUE(recorder.Events().empty());
  }
  // The script would connect at once, so a dialer started for any of the cases would have left a
  // line in the log.
  EXPECT_TRUE(testing_support::ReadDialLog(places_.scripts(), kServer).empty()) << "no dialer ran";
}

TEST_F(DialTest, AMissingEntryAnswers623) {
  DialRecorder recorder;
  ras::Connection connection = 0;
  EXPECT_EQ(DialWith("connected kestro0 198.18.0.2 0\n", recorder, connection,
                     {"Nowhere", "", "player", "Pa55", ""}),
            ras::kErrorCannotFindEntry);
  EXPECT_TRUE(recorder.WaitUntilReleased());
  EXPECT_TRUE(recorder.Events().empty());
}

// Both dials name the same entry, and the later one wins. The earlier caller gets an ordinary
// disconnected state with error 0, which is what WaitForState accepts, and its handle stops being
// valid.
TEST_F(DialTest, ANewDialOfTheEntryEndsItsEarlierConnection) {
  DialRecorder first, second;
  ras::Connection firstConnection = 0, secondConnection = 0;
  ASSERT_EQ(DialWith("connected kestro0 198.18.0.2 0\n", first, firstConnection), 0);
  ASSERT_TRUE(first.WaitForState(ras::kStateConnected));
  ASSERT_EQ(DialWith("connected kestro0 198.18.0.2 0\n", second, secondConnection), 0);
  ASSERT_TRUE(second.WaitForState(ras::kStateConnected));
  ASSERT_TRUE(first.WaitForState(ras::kStateDisconnected));
  ras::ConnectionStatus status;
  EXPECT_EQ(ras::GetConnectStatus(firstConnection, status), ras::kErrorInvalidHandle);
  ASSERT_EQ(ras::GetConnectStatus(secondConnection, status), 0);
  EXPECT_EQ(status.state, ras::kStateConnected);
  // Connection records are kept by entry name, so both dials use the same one. Waiting for the
  // first notifier's release lets the first dial's cleanup finish, and a cleanup that wrongly
  // removed the new record would show in the count.
  ASSERT_TRUE(first.WaitUntilReleased());
  ASSERT_EQ(ras::ActiveConnections().size(), 1u) << "the first dialer's end left the new record alone";
  EXPECT_EQ(ras::ActiveConnections()[0].connection, secondConnection);
}

TEST_F(DialTest, OverlappingDialsOfAnEntryLeaveOneDialerThatHangUpReaches) {
  // Written once before the threads start, so that they do not rewrite the file while a dialer
  // reads it. The silent script keeps a dialer running until it is ended from outside.
  testing_support::WriteDialScript(places_.scripts(), kServer, "silence\n");
  constexpr int kThreads = 8;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::thread> dials;
    for (int i = 0; i < kThreads; ++i) {
      dials.emplace_back([] {
        ras::Connection connection = 0;
        // The return value is left unused because the test judges by what remains after the joins:
        // one process and one record.
        ras::Dial({"Kestro", "", "player", "Pa55-word", ""}, {}, connection);
      });
    }
    for (std::thread& dial : dials) dial.join();
    // Each dial ended the one recorded before it; the record names the survivor.
    EXPECT_TRUE(ras_testing::Eventually([] { return testing_support::RunningDialers() == 1; }))
        << testing_support::RunningDialers() << " dialers run";
    ASSERT_EQ(ras::ActiveConnections().size(), 1u);
    // HangUpEntry has only the record to go by, so the process count can fall to zero only if the
    // record names the dialer that survived.
    EXPECT_EQ(ras::HangUpEntry("Kestro"), 0);
    EXPECT_TRUE(ras_testing::Eventually([] { return testing_support::RunningDialers() == 0; }))
        << "a dialer that no record names outlived the hang-up";
  }
}

// A PID that no process has any more: a child that has ended and been reaped.
pid_t EndedProcess() {
  pid_t pid = -1;
  char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
  // Gives -1 when the program cannot be spawned, which the caller checks. Waiting for the child
  // matters, as an unreaped one would keep its PID and its /proc folder.
  if (::posix_spawn(&pid, "/bin/true", nullptr, nullptr, argv, nullptr) != 0) return -1;
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(DialTest, StaleRecordsReadAsGoneAndAreRemoved) {
  namespace host = platform::ras_host;
  // The test's own PID is certainly alive. Paired with a start time one tick later than the true
  // one, it stands for a PID that has passed to another process.
  auto ownStart = host::ProcessStartTime(::getpid());
  ASSERT_TRUE(ownStart.has_value());
  pid_t ended = EndedProcess();
  ASSERT_GT(ended, 0);
  struct Case {
    const char* what;
    int pid;
    std::uint64_t startTime;
  } cases[] = {
      {"its dialer has ended", ended, 1},
      {"its PID now names another process", ::getpid(), *ownStart + 1},
  };
  // No dial has run in this test, so the folder that WriteRecord needs is made here.
  ASSERT_TRUE(host::CreateFolders(host::RecordFolder()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::ConnectionRecord record;
    record.pid = c.pid;
    record.startTime = c.startTime;
    record.entryName = "Kestro";
    record.state = ras::kStateConnected;
    // Each of the three calls has to remove the stale record by itself, so it is written anew for
    // every round: two cases and three ways make six records.
    for (int way = 0; way < 3; ++way) {
      ASSERT_TRUE(host::WriteRecord(host::RecordPath(host::RecordFolder(), "Kestro"), record));
      ras::ConnectionStatus status;
      switch (way) {
        case 0: EXPECT_EQ(ras::GetConnectStatus(static_cast<ras::Connection>(c.pid), status), 6); break;
        case 1: EXPECT_EQ(ras::HangUpEntry("Kestro"), 6); break;
        case 2: EXPECT_TRUE(ras::ActiveConnections().empty()); break;
      }
      EXPECT_TRUE(places_.RecordFiles().empty()) << "way " << way;
    }
  }
}

}  // namespace
