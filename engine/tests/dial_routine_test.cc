// The dial routines and their pieces, reached below the exports.
#include <gtest/gtest.h>

#include <filesystem>

#include "dial_request.h"
#include "dial_routine.h"
#include "engine_log.h"
#include "engine_fixture.h"
#include "installed_engine_host.h"
#include "engine_state.h"
#include "testing/files.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

using engine::ConsoleVerdict;
using engine::ReadConsoleLine;

// The error text is the four bytes right before the full stop: "错误 809。" gives " 809" with its
// space, and 13801 loses its first digit. "809。" has just three bytes there and decides nothing,
// while "Kestro_M2。" counts as a failure because it ends in a digit.
TEST(ConsoleOutput, OnlyAFullStopAfterTheEntryOrADigitDecides) {
  struct Case {
    const char* line;  // GBK, without its line end
    ConsoleVerdict::Kind kind;
    const char* errorText;
  } cases[] = {
      {"已连接 Kestro。", ConsoleVerdict::Connected, ""},
      {"Kestro。", ConsoleVerdict::Connected, ""},
      {"连接失败，错误 809。", ConsoleVerdict::Failed, " 809"},
      {"远程访问错误 13801。", ConsoleVerdict::Failed, "3801"},
      {"命令已完成X。", ConsoleVerdict::None, ""},
      {"已连接 Kestro_M2。", ConsoleVerdict::Failed, "o_M2"},  // only the IKEv2 entry dials here
      {"809。", ConsoleVerdict::None, ""},
      {"正在连接到 Kestro...", ConsoleVerdict::None, ""},
      {"", ConsoleVerdict::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ConsoleVerdict verdict = ReadConsoleLine(c.line);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.errorText, c.errorText);
  }
}

// A field of 129 holds 128 bytes and the closing zero. The Chinese character takes two bytes here,
// so after one "a" 63 of them fit (1 + 126 = 127), while without it 64 fill the 128 exactly.
TEST(DialRequestFields, LongTextIsCutAtAWholeCharacterWithinTheField) {
  std::string chinese;
  for (int i = 0; i < 70; ++i) chinese += "游";
  struct Case {
    std::string text;
    std::size_t kept;
  } cases[] = {
      {std::string(300, 'a'), 128},
      {std::string(128, 'a'), 128},
      {"a" + chinese, 127},  // the 64th character would need byte 129
      {chinese, 128},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    engine::TextField<129> field;
    field.Assign(c.text);
    EXPECT_EQ(field.View(), c.text.substr(0, c.kept));
    // CStr is measured up to its first zero, so a late terminator shows as a longer text even when
    // View is right.
    EXPECT_EQ(std::string(field.CStr()).size(), c.kept) << "zero-terminated within the field";
  }
}

class DialRoutineTest : public EngineTest {
 protected:
  engine::DialRequest Request(const char* entry, int tunnelKind) {
    engine::CreateLogFolder();
    engine::DialRequest request;
    request.entryName.Assign(entry);
    request.serverAddress.Assign("198.18.1.2");
    request.userName.Assign("player");
    request.password.Assign("pw");
    request.tunnelKind = tunnelKind;
    request.attempt = engine::State().BeginAttempt(tunnelKind, tunnelKind);
    return request;
  }

  std::filesystem::path OutputFile() { return ConsoleOutputFile(); }

  // Whether the console dialer's output holds its verdict of failure, as the engine reads it.
  static bool HoldsAFailure(const std::string& output) {
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string_view line(output.data() + start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (ReadConsoleLine(line).kind == ConsoleVerdict::Failed) return true;
    }
    return false;
  }
};

TEST_F(DialRoutineTest, AnUnknownEntryNameDialsTheIkev2Entry) {
  WriteScript("198.18.1.2", testing_support::ConnectScript("ppp0", "198.18.9.2"));
  std::thread(engine::RunRasDial, Request("Other", 1)).detach();
  ASSERT_TRUE(WaitUntil([] { return Status("issuccess") == "1"; }));
  EXPECT_NE(DialerLog("198.18.1.2").find("Kestro"), std::string::npos);
  // The log counts tunnel kinds from one: kind 1 shows as Mode2, although the entry dialed is the
  // IKEv2 one.
  EXPECT_TRUE(LogHas("Mode2 准备进行拨号. (Entry:Kestro)"));
}

TEST_F(DialRoutineTest, TheConsoleDialerReportsSuccessThroughItsOutputFile) {
  WriteScript("198.18.1.2", "expect-password pw\n" + testing_support::ConnectScript("ppp0", "198.18.9.2"));
  // Runs on the test's own thread and returns with the outcome settled, so the checks below need
  // no waiting.
  engine::RunConsoleDial(Request("Kestro", 0));
  EXPECT_EQ(Status("speedsuccess"), "1");
  EXPECT_EQ(Status("issuccess"), "1");
  EXPECT_EQ(Status("endflag"), "1");
  EXPECT_EQ(Status("加速模式"), "0");
  EXPECT_TRUE(LogHas("连接成功建立"));
  EXPECT_FALSE(std::filesystem::exists(OutputFile()));
  EXPECT_NE(CommandLog().find("cmdIKE Kestro player"), std::string::npos);
  EXPECT_EQ(CommandLog().find("pw"), std::string::npos) << "the password travels on a pipe";
}

TEST_F(DialRoutineTest, TheConsoleDialersErrorLineGivesTheErrorCode) {
  WriteScript("198.18.1.2", "error 809 10\n");
  engine::RunConsoleDial(Request("Kestro", 0));
  const std::string settings = testing_support::ReadFileBytes(Installed().installDir / "user.ini");
  EXPECT_NE(settings.find(SettingsLine("Errorcode", " 809")), std::string::npos)
      << "the four bytes as the dialer wrote them:\n" << settings;
  EXPECT_EQ(Status("endflag"), "1");
  EXPECT_TRUE(LogHas("Mode1 拨号失败 (ERROR:809)"));
  EXPECT_FALSE(std::filesystem::exists(OutputFile()));
}

TEST_F(DialRoutineTest, TheConsolePollEndsWhenItsAttemptIsStopped) {
  // The dialer fails two seconds on, long after the stop; a silent one would wait out its
  // own time limit and hang its handle up in a later test.
  WriteScript("198.18.1.2", "error 691 10000\n");
  engine::DialRequest request = Request("Kestro", 0);
  engine::AttemptPtr attempt = request.attempt;
  std::thread poll(engine::RunConsoleDial, std::move(request));
  ASSERT_TRUE(WaitUntil([] { return LogHas("准备进行拨号"); }));
  attempt->Stop();
  poll.join();
  EXPECT_FALSE(LogHas("连接成功建立"));
  EXPECT_FALSE(LogHas("拨号失败")) << "the poll ended before the dialer's verdict";
  // The dialer goes on by itself: the test ends only once it has given up, so that it
  // dials and hangs up nothing of the tests after this one.
  EXPECT_TRUE(WaitUntil([this] { return HoldsAFailure(testing_support::ReadFileBytes(OutputFile())); }));
}

}  // namespace
}  // namespace engine_test
