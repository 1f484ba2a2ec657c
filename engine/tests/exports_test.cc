// The engine through its exports, with the scripted dialer playing the node.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/dialnet.h"
#include "engine_fixture.h"
#include "installed_engine_host.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "platform/ras.h"
#include "platform/registry.h"
#include "engine_state.h"
#include "testing/files.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

constexpr const char* kServer = "198.18.1.1";
const std::string kConnectSoon = testing_support::ConnectScript("ppp0", "198.18.9.2");

void Smart(int mode, const char* password = "pw") { SmartAcceleration(kServer, "player", password, mode, 0, ""); }

using ExportsTest = EngineTest;

// In mode 1 the notified error raises the end flag itself; the hang-up line, which a stop of the
// attempt by timer 2 would log, has to be absent.
TEST_F(ExportsTest, ANotifiedErrorEndsAFixedModeAttemptAtOnce) {
  WriteScript(kServer, "state 0 10\nerror 691 50\nsilence\n");
  Smart(1);
  ASSERT_TRUE(WaitUntil([] { return Status("Errorcode") == "691"; }));
  ASSERT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
  EXPECT_TRUE(WaitUntil([] { return LogHas("ERROR:691 - " + platform::ras::ErrorText(691)); }));
  EXPECT_FALSE(LogHas("正在准备挂断连接")) << "the attempt timer has not ended it";
}

TEST_F(ExportsTest, TheAutomaticModeLeavesAnErrorToItsTimer) {
  WriteScript(kServer, "error 691 10\nsilence\n");
  // Taken before the start call, so the measured span includes the whole timer and the lower bound
  // of 5000 holds however slow the call is.
  const std::uint32_t start = platform::clock::TickCount();
  Smart(3);
  ASSERT_TRUE(WaitUntil([] { return Status("Errorcode") == "691"; }));
  EXPECT_EQ(Status("endflag"), "0");
  ASSERT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
  EXPECT_GE(platform::clock::TickCount() - start, 5000u) << "only timer 1 ends it";
  // Mode 3 dials with tunnel kind 0, and the log names the kind plus one, hence Mode1 with the
  // IKEv2 entry.
  ASSERT_TRUE(WaitUntil([] { return LogHas("Mode1 已断开. (Entry:Kestro)"); }))
      << "timer 1 stops the attempt, which hangs up";
}

TEST_F(ExportsTest, NoAnswerTimesOutWithItsOwnCode) {
  WriteScript(kServer, "silence\n");
  Smart(0);
  ASSERT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
  // A single read right after the end flag, with no wait, is what pins the order of the two
  // writes. The settings carry a text where the log line carries 258.
  EXPECT_EQ(Status("Errorcode"), "连接超时") << "the error is there when the client sees the end flag";
  EXPECT_TRUE(WaitUntil([] { return LogHas("Mode1 连接超时...  (ERROR:258  Entry:Kestro)"); }));
}

TEST_F(ExportsTest, AConnectionReportsItsTunnelKind) {
  struct Case {
    int mode;
    const char* kind;
    const char* entry;
  } cases[] = {{0, "0", "Kestro"}, {1, "1", "Kestro_M2"}, {2, "2", "Kestro_M3"}, {3, "0", "Kestro"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A fresh installation per round keeps the log line and keys of the round before from
    // satisfying the waits.
    ResetInstallation();
    WriteScript(kServer, kConnectSoon);
    Smart(c.mode);
    // The notifier's last step on a connection is its log line.
    ASSERT_TRUE(WaitUntil([] { return LogHas("连接成功建立"); }));
    // The client accepts a connection only when both keys read "1".
    EXPECT_EQ(Status("issuccess"), "1");
    EXPECT_EQ(Status("speedsuccess"), "1");
    EXPECT_EQ(Status("endflag"), "1");
    EXPECT_EQ(Status("加速模式"), c.kind);
    EXPECT_NE(DialerLog(kServer).find(c.entry), std::string::npos);
    StopAndWaitIdle();
  }
}

TEST_F(ExportsTest, AStateTheNotifierDoesNotNameMeansTheDialGotThrough) {
  // The script never connects, so speedsuccess has to come from the state alone: a number the
  // notifier has no name for counts as past the dial.
  WriteScript(kServer, "state 24 10\nsilence\n");
  Smart(1);
  ASSERT_TRUE(WaitUntil([] { return Status("speedsuccess") == "1"; }));
  EXPECT_TRUE(WaitUntil([] { return LogHas("未知状态 = 24"); }));
}

TEST_F(ExportsTest, AttemptTimersEndOnlyAnAttemptThatDidNotConnect) {
  struct Case {
    const char* name;
    int mode;
    const char* script;
    bool hungUp;        // the timer stopped the attempt
    const char* entry;
  } cases[] = {
      {"L2TP silent: timer 2 ends and hangs up", 1, "silence\n", true, "Kestro_M2"},
      {"L2TP connected at 6 s: timer 2 does nothing", 1, "connected ppp0 198.18.9.2 6000\n", false, "Kestro_M2"},
      {"PPTP silent: timer 3 ends without a stop", 2, "silence\n", false, "Kestro_M3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetInstallation();
    WriteScript(kServer, c.script);
    const std::uint32_t start = platform::clock::TickCount();
    Smart(c.mode);
    WaitScaled(start, 9000);
    // The end flag's timer may run late on a busy machine: its flag is waited for.
    EXPECT_TRUE(WaitUntil([] { return Status("endflag") == "1"; }));
    std::string hangUp = std::string("Mode") + std::to_string(c.mode + 1) + " 正在准备挂断连接 (Entry:" + c.entry + ")";
    if (c.hungUp) {
      EXPECT_TRUE(WaitUntil([&] { return LogHas(hangUp); }));
    } else {
      EXPECT_FALSE(LogHas(hangUp));
    }
    StopAndWaitIdle();
  }
}

TEST_F(ExportsTest, AReplacedAttemptsTimerLeavesTheNewOneAloneAndStopEndsBoth) {
  WriteScript(kServer, "silence\n");
  const std::uint32_t start = platform::clock::TickCount();
  Smart(1);
  // The client normally stops first; a late timer 2 of the first attempt must still not
  // stop the second, and timer 3 of the second never stops it.
  Smart(2);
  WaitScaled(start, 9000);
  EXPECT_FALSE(LogHas("正在准备挂断连接"));
  EXPECT_TRUE(WaitUntil([] { return Status("endflag") == "1"; })) << "timer 3 ended the second attempt for the client";
  StopAndWaitIdle();
  EXPECT_TRUE(LogHas("Mode2 已断开. (Entry:Kestro_M2)")) << "the stop ends every earlier attempt";
  EXPECT_TRUE(LogHas("Mode3 已断开. (Entry:Kestro_M3)"));
}

TEST_F(ExportsTest, AModeOutsideTheTableOnlyLogsTheStart) {
  Smart(7);
  // The whole log after its bracketed prefix is compared, so one more line would fail the test.
  // FindMode has no row for 7, and StartAcceleration returns before a dial thread exists.
  EXPECT_EQ(LogText().substr(LogText().find(']') + 1), "正在准进行智能加速 Mode8\r\n");
  EXPECT_FALSE(std::filesystem::exists(Installed().installDir / "user.ini"));
}

TEST_F(ExportsTest, AGameStartWaitsOneSecondFirst) {
  WriteScript(kServer, kConnectSoon);
  const std::uint32_t start = platform::clock::TickCount();
  GameAcceleration(kServer, "player", "pw", 1, 1, "1.2.3.0:255.255.255.0", "");
  // The pause runs on the caller's thread ahead of the log line, so once the call is back both the
  // elapsed time and the line can be checked without waiting.
  EXPECT_GE(platform::clock::TickCount() - start, 1000u);
  EXPECT_TRUE(LogHas("正在准进行游戏加速 Mode2"));
}

TEST_F(ExportsTest, StopHangsUpANeverConnectedDial) {
  WriteScript(kServer, "silence\n");
  Smart(0);
  // State 0 shows that the dial was accepted, not that it connected; waiting for it makes sure the
  // stop finds a dial to hang up.
  ASSERT_TRUE(WaitUntil([] { return LogHas("Mode1 拨号成功. (State:0)"); }));
  EXPECT_EQ(StopAcceleration(), 1);
  // The closing line is awaited, since StopAcceleration returns before its thread has done the
  // work; the lines checked next are logged ahead of it.
  ASSERT_TRUE(WaitUntil([] { return LogHas("Mode1 已断开. (Entry:Kestro)"); }));
  EXPECT_TRUE(LogHas("Mode1 正在准备挂断连接 (Entry:Kestro)"));
  // The stop may have hung the connection up first; the engine's own hang-up then finds it
  // gone, which is no failure of the stop.
  EXPECT_TRUE(LogHas("Mode1 挂断连接完成 (State:"));
}

// Connections of the three entries that another program made (the console rasdial, or a
// client that crashed) go with the stop too.
TEST_F(ExportsTest, StopHangsUpEveryEntrysConnectionWhoeverMadeIt) {
  WriteScript(kServer, kConnectSoon);
  for (const char* entry : {"Kestro", "Kestro_M2", "Kestro_M3"}) {
    platform::ras::Entry settings;
    settings.vpnStrategy = platform::ras::kVpnStrategyPptpOnly;
    settings.localPhoneNumber = kServer;
    ASSERT_EQ(platform::ras::SetEntryProperties(entry, settings), 0);
    ASSERT_TRUE(DialInAnotherProcess(entry)) << entry;
  }
  ASSERT_EQ(platform::ras::ActiveConnections().size(), 3u);
  StopAcceleration();
  EXPECT_TRUE(WaitUntil([] { return platform::ras::ActiveConnections().empty(); }));
}

TEST_F(ExportsTest, AStartRightAfterAStopConnectsAndStaysUp) {
  WriteScript(kServer, kConnectSoon);
  Smart(1);
  ASSERT_TRUE(WaitUntil([] { return LogHas("连接成功建立"); }));
  constexpr int kRounds = 5;
  // The round number is the count of connections the log should hold: 2 after the first restart,
  // with one disconnect, up to 6 with five.
  for (int round = 2; round <= kRounds + 1; ++round) {
    SCOPED_TRACE(round);
    StopAcceleration();
    // No wait comes between stop and start: the stop has noted its generation and connections
    // before it returns, so its thread must leave this new attempt alone.
    Smart(1);
    ASSERT_TRUE(WaitUntil([&] { return CountOf(LogText(), "连接成功建立") == round; }));
    ASSERT_TRUE(WaitUntil([&] { return CountOf(LogText(), "Mode2 已断开.") == round - 1; })) << "the last attempt ended";
  }
  // Room for anything of the stops still under way to land on the new connection.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(CountOf(LogText(), "已断开"), kRounds) << "the newest attempt is still connected";
  EXPECT_EQ(platform::ras::ActiveConnections().size(), 1u);
  EXPECT_EQ(Status("issuccess"), "1");
  EXPECT_EQ(Status("Errorcode"), "missing");
}

TEST_F(ExportsTest, RepeatedAndConcurrentCallsLeaveNoDialerBehind) {
  WriteScript(kServer, "silence\n");
  for (int round = 0; round < 20; ++round) {
    StopAcceleration();
    Smart(0);
  }
  StopAndWaitIdle();
  EXPECT_TRUE(WaitUntil([] { return testing_support::RunningDialers() == 0; }))
      << testing_support::RunningDialers() << " dialers left after stop-start rounds";

  std::vector<std::thread> callers;
  for (int thread = 0; thread < 8; ++thread) {
    callers.emplace_back([thread] {
      for (int call = 0; call < 25; ++call) {
        // The sum takes a thread's 25 calls five times through the five cases, and the thread
        // number shifts where it begins, so starts, stops and route deletions overlap.
        switch ((thread + call) % 5) {
          case 0: Smart(call % 4); break;
          case 1: StopAcceleration(); break;
          case 2: GameAcceleration(kServer, "player", "pw", call % 3, 1, "198.18.50.0:255.255.255.0", ""); break;
          case 3: DeleteTable(); break;
          default: Smart(3); break;
        }
      }
    });
  }
  // The callers end before the last stop, because a stop covers what stood when it was called and
  // a later start would outlive it.
  for (std::thread& caller : callers) caller.join();
  StopAndWaitIdle();
  EXPECT_TRUE(WaitUntil([] { return testing_support::RunningDialers() == 0; }))
      << testing_support::RunningDialers() << " dialers left after calls from many threads";
}

TEST_F(ExportsTest, ASettingsFileThatIsNoFileIsRefusedWithALogLine) {
  const std::filesystem::path settings = Installed().installDir / "user.ini";
  struct Case {
    const char* what;
    bool fifo;
  } cases[] = {{"a FIFO, which would hold the dial thread", true}, {"a folder, where writes would vanish", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetInstallation();
    std::string whyNot;
    if (c.fifo && !MakeFifoAt(settings, whyNot)) {
      std::printf("skipped the case of %s: %s\n", c.what, whyNot.c_str());
      continue;
    }
    ASSERT_TRUE(c.fifo || std::filesystem::create_directory(settings));
    WriteScript(kServer, kConnectSoon);
    Smart(1);
    EXPECT_TRUE(WaitUntil([] { return LogHas("连接成功建立"); })) << "the dial went on";
    EXPECT_TRUE(LogHas("无法写入设置文件 user.ini (endflag=0)"));
    StopAndWaitIdle();
    std::filesystem::remove_all(settings);
  }
}

TEST_F(ExportsTest, OddArgumentsAreRefusedOrLoggedWithoutHarm) {
  // The mode is widened before one is added, so INT_MAX gives 2147483648 instead of overflowing.
  Smart(INT_MAX);
  EXPECT_TRUE(LogHas("正在准进行智能加速 Mode2147483648"));
  // Two MiB is twice the limit of 1048576 bytes. Mode 7 has no table row, so these calls log and
  // return with no dial.
  const std::string colons(2 * 1024 * 1024, ':');
  SmartAcceleration(kServer, "player", "pw", 7, 0, colons.c_str());
  EXPECT_TRUE(LogHas("登录服务器列表超过 1048576 字节, 已拒绝"));
  const std::string bars(2 * 1024 * 1024, '|');
  GameAcceleration(kServer, "player", "pw", 7, 0, bars.c_str(), "");
  EXPECT_TRUE(LogHas("游戏路由列表超过 1048576 字节, 已拒绝"));
}

TEST_F(ExportsTest, ThePasswordReachesOnlyTheDialer) {
  const std::string password = "Pa55-w0rd secret";
  WriteScript(kServer, "expect-password " + password + "\n" + kConnectSoon);
  Smart(1, password.c_str());
  ASSERT_TRUE(WaitUntil([] { return Status("issuccess") == "1"; })) << "the dialer got the password";
  StopAndWaitIdle();
  for (const std::string& seen : {DialerLog(kServer), CommandLog(), LogText()}) {
    EXPECT_EQ(seen.find(password), std::string::npos) << seen;
  }
}

TEST_F(ExportsTest, OverlongArgumentsAreCutToTheirFields) {
  // The server grows to 310 bytes and is cut to 128; the user name goes from 300 to 256.
  const std::string server = "198.18.1.1" + std::string(300, '0');
  const std::string user(300, 'u');
  SmartAcceleration(server.c_str(), user.c_str(), "pw", 1, 0, "");
  // The entry is written on the dial thread, so it can be read once this line has appeared, not
  // right after the call.
  ASSERT_TRUE(WaitUntil([] { return LogHas("设置拨号属性"); }));
  platform::ras::Entry entry;
  ASSERT_EQ(platform::ras::GetEntryProperties("Kestro_M2", entry), 0);
  EXPECT_EQ(entry.localPhoneNumber, server.substr(0, 128));
  platform::ras::DialParams params;
  ASSERT_EQ(platform::ras::GetEntryDialParams("Kestro_M2", params), 0);
  EXPECT_EQ(params.userName, user.substr(0, 256));
}

TEST_F(ExportsTest, TheWindows10ProbeNeedsBothTheSearchVersionAndWow64) {
  const char* key = "SOFTWARE\\Microsoft\\Windows Desktop Search";
  // The flag is shared by the whole process and a start call can just raise it, so this export
  // must also bring a 1 back to 0.
  ISWIN1064();
  EXPECT_EQ(engine::State().win10x64Flag, 0) << "no search service: not Windows 10";
  ASSERT_EQ(platform::registry::WriteString(platform::registry::Hive::LocalMachine, key, "Version", "10.0.19041"), 0);
  ISWIN1064();
  // The expected value comes from the same WOW64 query, so the test holds in a 32-bit and a 64-bit
  // process alike.
  EXPECT_EQ(engine::State().win10x64Flag, platform::process::IsWow64Process() ? 1 : 0);
}

}  // namespace
}  // namespace engine_test
