// The dial-up facility over rasapi32, against the test double loaded in Wine's place: what
// the facility hands the system and what it makes of the answers.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "ras_double/error_messages.h"
#include "platform/ras.h"
#include "testing/scoped_environment.h"
#include "testing/scripted_dialer.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace ras = platform::ras;

constexpr const char* kServer = "198.18.1.1";

template <typename Condition>
bool Eventually(Condition done) {
  for (int i = 0; i < 6000; ++i) {
    if (done()) return true;
    ::Sleep(10);
  }
  return done();
}

// Every call a dial's notifier gets, with the thread it came on.
class Recorder {
 public:
  struct Event {
    std::uint32_t message, state, error;
    DWORD thread;
  };
  ras::Notifier Notifier() {
    return [this](std::uint32_t message, std::uint32_t state, std::uint32_t error) {
      std::lock_guard lock(mutex_);
      events_.push_back({message, state, error, ::GetCurrentThreadId()});
    };
  }
  std::vector<Event> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  bool WaitFor(const std::function<bool(const Event&)>& wanted) {
    return Eventually([&] {
      for (const Event& event : Events()) {
        if (wanted(event)) return true;
      }
      return false;
    });
  }

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
};

ras::Entry VpnEntry(const std::string& server) {
  ras::Entry entry;
  entry.type = 2;
  entry.netProtocols = 4;
  entry.vpnStrategy = ras::kVpnStrategyIkev2Only;
  entry.options = 0x21000;
  entry.options2 = 0x10;
  entry.encryptionType = 3;
  entry.framingProtocol = 1;
  entry.countryId = 86;
  entry.countryCode = 86;
  entry.localPhoneNumber = server;
  entry.deviceType = "vpn";
  entry.deviceName = "RAS VPN Line 1";
  return entry;
}

class WindowsRasTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(ras::SetEntryProperties("Kestro", VpnEntry(kServer)), 0); }
  void TearDown() override {
    for (const ras::ActiveConnection& connection : ras::ActiveConnections()) ras::HangUp(connection.connection);
  }

  void Script(const std::string& script) { testing_support::WriteDialScript(dir_.path(), kServer, script); }

  long Dial(Recorder& recorder, ras::Connection& connection, const std::string& password = "pw") {
    return ras::Dial({"Kestro", "", "player", password, ""}, recorder.Notifier(), connection);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnvironment scripts_{"KESTRO_DIAL_SCRIPTS", dir_.path().string()};
};

TEST_F(WindowsRasTest, AnEntryIsWrittenAndReadBackWholeAndAMissingOneIsNotFound) {
  ras::Entry entry = VpnEntry(std::string(128, '9'));
  entry.redialCount = 3;
  entry.redialPause = 60;
  entry.dialMode = 1;
  entry.dialExtraPercent = 75;
  entry.dialExtraSampleSeconds = 120;
  entry.hangUpExtraPercent = 10;
  entry.hangUpExtraSampleSeconds = 120;
  ASSERT_EQ(ras::SetEntryProperties("Kestro_M2", entry), 0);
  ras::Entry read;
  ASSERT_EQ(ras::GetEntryProperties("kestro_m2", read), 0) << "names compare without case";
  EXPECT_EQ(read.type, 2u);
  EXPECT_EQ(read.netProtocols, 4u);
  EXPECT_EQ(read.vpnStrategy, ras::kVpnStrategyIkev2Only);
  EXPECT_EQ(read.options, 0x21000u);
  EXPECT_EQ(read.options2, 0x10u);
  EXPECT_EQ(read.encryptionType, 3u);
  EXPECT_EQ(read.framingProtocol, 1u);
  EXPECT_EQ(read.countryId, 86u);
  EXPECT_EQ(read.countryCode, 86u);
  EXPECT_EQ(read.redialCount, 3u);
  EXPECT_EQ(read.redialPause, 60u);
  EXPECT_EQ(read.dialMode, 1u);
  EXPECT_EQ(read.dialExtraPercent, 75u);
  EXPECT_EQ(read.dialExtraSampleSeconds, 120u);
  EXPECT_EQ(read.hangUpExtraPercent, 10u);
  EXPECT_EQ(read.hangUpExtraSampleSeconds, 120u);
  EXPECT_EQ(read.localPhoneNumber, entry.localPhoneNumber);
  EXPECT_EQ(read.deviceType, "vpn");
  EXPECT_EQ(read.deviceName, "RAS VPN Line 1");

  EXPECT_EQ(ras::GetEntryProperties("Nowhere", read), ras::kErrorCannotFindEntry);
}

TEST_F(WindowsRasTest, TextsLongerThanTheSystemsFieldsAreRefusedBeforeTheSystemSeesThem) {
  struct Case {
    const char* what;
    std::string entryName;
    ras::Entry entry;
  } cases[] = {
      {"server address", "Kestro_M3", VpnEntry(std::string(129, '9'))},
      {"entry name", std::string(257, 'k'), VpnEntry(kServer)},
      {"empty entry name", "", VpnEntry(kServer)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ras::SetEntryProperties(c.entryName, c.entry), 87);
  }
  ras::Entry read;
  EXPECT_EQ(ras::GetEntryProperties("Kestro_M3", read), ras::kErrorCannotFindEntry) << "nothing was written";
  EXPECT_EQ(ras::SetEntryDialParams({"Kestro", "", std::string(257, 'u'), "pw", ""}, true), 87);
}

TEST_F(WindowsRasTest, DialParamsKeepThePasswordOnlyWhenAsked) {
  struct Case {
    bool keep;
    const char* password;
  } cases[] = {{true, "Pa55 word"}, {false, ""}, {true, "again"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    ASSERT_EQ(ras::SetEntryDialParams({"Kestro", kServer, "player", c.keep ? c.password : "forgotten", "dom"}, c.keep), 0);
    ras::DialParams read;
    ASSERT_EQ(ras::GetEntryDialParams("Kestro", read), 0);
    EXPECT_EQ(read.entryName, "Kestro");
    EXPECT_EQ(read.userName, "player");
    EXPECT_EQ(read.domain, "dom");
    EXPECT_EQ(read.password, c.password);
  }
  EXPECT_EQ(ras::SetEntryDialParams({"Nowhere", "", "player", "pw", ""}, true), ras::kErrorCannotFindEntry);
}

TEST_F(WindowsRasTest, ADialReportsItsStatesInOrderOnTheSystemsThreadThenHangsUp) {
  Script("state 0 10\nstate 1 10\nstate 5 10\nstate 24 10\nconnected WAN-IKEv2 198.18.9.2 10\n");
  Recorder recorder;
  ras::Connection connection = 0;
  ASSERT_EQ(Dial(recorder, connection), 0);
  ASSERT_NE(connection, 0u);
  ASSERT_TRUE(recorder.WaitFor([](const Recorder::Event& e) { return e.state == ras::kStateConnected; }));

  std::vector<std::uint32_t> states;
  for (const Recorder::Event& event : recorder.Events()) {
    EXPECT_EQ(event.message, ras::kDialEventMessage);
    EXPECT_EQ(event.error, 0u);
    EXPECT_NE(event.thread, ::GetCurrentThreadId());
    states.push_back(event.state);
  }
  EXPECT_EQ(states, (std::vector<std::uint32_t>{0, 1, 5, 24, ras::kStateConnected}));

  ras::ConnectionStatus status;
  ASSERT_EQ(ras::GetConnectStatus(connection, status), 0);
  EXPECT_EQ(status.state, ras::kStateConnected);
  EXPECT_EQ(status.deviceName, "WAN-IKEv2");
  auto active = ras::ActiveConnections();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_EQ(active[0].connection, connection);
  EXPECT_EQ(active[0].entryName, "Kestro");

  ASSERT_EQ(ras::HangUp(connection), 0);
  EXPECT_TRUE(Eventually([&] { return ras::GetConnectStatus(connection, status) == ras::kErrorInvalidHandle; }));
  EXPECT_TRUE(ras::ActiveConnections().empty());
  EXPECT_EQ(ras::HangUp(connection), ras::kErrorInvalidHandle);
}

TEST_F(WindowsRasTest, AFailedDialReportsItsErrorAndTheDialsOfOneProcessKeepTheirOwnNotifiers) {
  // Two entries on two servers at once: each notifier hears its own dial only.
  ASSERT_EQ(ras::SetEntryProperties("Kestro_M2", VpnEntry("198.18.1.2")), 0);
  Script("state 0 10\nerror 691 30\n");
  testing_support::WriteDialScript(dir_.path(), "198.18.1.2", "state 0 10\nstate 1 10\nconnected WAN-L2TP x 10\n");
  Recorder failing, connecting;
  ras::Connection first = 0, second = 0;
  ASSERT_EQ(Dial(failing, first), 0);
  ASSERT_EQ(ras::Dial({"Kestro_M2", "", "player", "pw", ""}, connecting.Notifier(), second), 0);
  ASSERT_TRUE(failing.WaitFor([](const Recorder::Event& e) { return e.error != 0; }));
  ASSERT_TRUE(connecting.WaitFor([](const Recorder::Event& e) { return e.state == ras::kStateConnected; }));

  std::vector<Recorder::Event> events = failing.Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].state, 0u);
  EXPECT_EQ(events[1].error, 691u);
  EXPECT_EQ(connecting.Events().size(), 3u);
  for (const Recorder::Event& event : connecting.Events()) EXPECT_EQ(event.error, 0u);

  ras::ConnectionStatus status;
  ASSERT_EQ(ras::GetConnectStatus(first, status), 0) << "the failed dial's handle is the caller's to give back";
  EXPECT_EQ(status.error, 691u);
  EXPECT_EQ(ras::HangUp(first), 0);
  EXPECT_EQ(ras::HangUpEntry("KESTRO_M2"), 0);
  EXPECT_TRUE(Eventually([] { return testing_support::RunningDialers() == 0; }));
}

TEST_F(WindowsRasTest, WhatCannotBeDialedIsRefusedAtOnceWithoutANotifierCall) {
  Recorder recorder;
  ras::Connection connection = 7;
  EXPECT_EQ(ras::Dial({"Nowhere", "", "player", "pw", ""}, recorder.Notifier(), connection),
            ras::kErrorCannotFindEntry);
  EXPECT_EQ(connection, 0u);
  EXPECT_EQ(ras::Dial({"Kestro", "", "player", std::string(257, 'p'), ""}, recorder.Notifier(), connection), 87);
  ::Sleep(50);
  EXPECT_TRUE(recorder.Events().empty());
  EXPECT_EQ(ras::HangUpEntry("Kestro"), ras::kErrorInvalidHandle) << "not connected";
}

TEST_F(WindowsRasTest, ThePasswordReachesTheSystemAndNoLog) {
  Script("expect-password Pa55 secret\nstate 0 10\nconnected WAN x 10\n");
  Recorder recorder;
  ras::Connection connection = 0;
  ASSERT_EQ(Dial(recorder, connection, "Pa55 secret"), 0);
  ASSERT_TRUE(recorder.WaitFor([](const Recorder::Event& e) { return e.state == ras::kStateConnected; }));
  std::vector<std::string> log = testing_support::ReadDialLog(dir_.path(), kServer);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("entry=Kestro user=player password=yes"), std::string::npos) << log[0];
  EXPECT_EQ(log[0].find("secret"), std::string::npos);
}

TEST_F(WindowsRasTest, ErrorTextsAreTheSystemsWholeOrEmpty) {
  for (long error : {6L, 691L, 809L, 868L}) {
    SCOPED_TRACE(error);
    EXPECT_EQ(ras::ErrorText(error), ras_double::ErrorMessage(static_cast<unsigned>(error)));
  }
  EXPECT_GT(ras::ErrorText(809).size(), 128u) << "longer than half the system's buffer, and whole";
  EXPECT_EQ(ras::ErrorText(12345), "") << "no text for it";
  EXPECT_EQ(ras::ErrorText(-1), "");
}

}  // namespace
