/*
 * Plays the dialling engine's part by writing status flags into a settings file, then checks how
 * the wait for the end of an attempt reads them. The wait and the writer share nothing but that
 * file, so some tests write from a second thread while the main one waits. Covered are success,
 * failure, a stop request and both kinds of time-out.
 */
#include "core/status_handshake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "testing/temp_dir.h"

namespace {

using core::AttemptEnd;
using core::AttemptWatch;
using core::UserSettings;
using namespace std::chrono_literals;

class StatusHandshakeTest : public ::testing::Test {
 protected:
  void Status(const char* key, const char* value) { settings_.WritePlain("status", key, value); }
  std::string Status(const char* key) { return settings_.ReadPlain("status", key, "missing"); }

  testing_support::TempDir dir_;
  // Declared after dir_, because members are initialised in declaration order and the path comes
  // from that folder.
  UserSettings settings_{dir_.File("user.ini")};
};

TEST_F(StatusHandshakeTest, AnAttemptSucceedsWhenBothFlagsReadOne) {
  struct Case {
    const char* isSuccess;
    const char* speedSuccess;
    AttemptEnd expected;
  } cases[] = {
      {"1", "1", AttemptEnd::Succeeded},
      {"1", "0", AttemptEnd::Failed},
      {"0", "1", AttemptEnd::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.isSuccess) + c.speedSuccess);
    Status("issuccess", c.isSuccess);
    Status("speedsuccess", c.speedSuccess);
    Status("endflag", "1");
    EXPECT_EQ(core::AwaitAttemptEnd(settings_, {}), c.expected);
    // The flag is reset even when the attempt failed: in the second case it was "1" before the
    // wait.
    EXPECT_EQ(Status("issuccess"), "0") << "consumed";
  }
}

TEST_F(StatusHandshakeTest, BeginAttemptClearsTheDialFlag) {
  Status("speedsuccess", "1");
  core::BeginAttempt(settings_);
  EXPECT_EQ(Status("speedsuccess"), "0");
}

TEST_F(StatusHandshakeTest, AnEndFlagThatFlickersBackIsNotTheEnd) {
  // The engine ends one attempt and starts the next within milliseconds; only the end of
  // the second attempt, which succeeds, concludes the wait.
  Status("endflag", "1");
  std::thread engine([this] {
    std::this_thread::sleep_for(20ms);
    Status("endflag", "0");
    // The pause keeps the end flag at "0" long enough for the wait to notice that the first "1"
    // did not last.
    std::this_thread::sleep_for(900ms);
    Status("issuccess", "1");
    Status("speedsuccess", "1");
    // Written last, so that both results are in place when the end shows.
    Status("endflag", "1");
  });
  EXPECT_EQ(core::AwaitAttemptEnd(settings_, {}), AttemptEnd::Succeeded);
  engine.join();
}

TEST_F(StatusHandshakeTest, AStopRequestEndsTheWait) {
  Status("endflag", "0");
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(30ms);
    stop = true;
  });
  AttemptWatch watch;
  watch.stopRequested = [&] { return stop.load(); };
  EXPECT_EQ(core::AwaitAttemptEnd(settings_, watch), AttemptEnd::Stopped);
  stopper.join();
}

TEST_F(StatusHandshakeTest, TheTimeOutFailsOrEndsTheAttemptItself) {
  Status("endflag", "0");
  AttemptWatch watch;
  watch.timeoutMs = 50;
  EXPECT_EQ(core::AwaitAttemptEnd(settings_, watch), AttemptEnd::TimedOut);
  EXPECT_EQ(Status("endflag"), "0");

  // The end flag is still "0" from the first half, so the same 50 ms run out again; only the
  // outcome differs.
  watch.endAttemptOnTimeout = true;
  EXPECT_EQ(core::AwaitAttemptEnd(settings_, watch), AttemptEnd::Failed);
  EXPECT_EQ(Status("endflag"), "1") << "automatic mode ends the attempt by itself";
}

}  // namespace
