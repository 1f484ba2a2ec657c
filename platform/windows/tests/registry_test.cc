// The registry facility against the system's registry (the test run's own Wine prefix): a
// key of this test's own under HKCU, removed afterwards.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/registry.h"
#include "win32.h"

namespace {

namespace registry = platform::registry;
using registry::Hive;

class WindowsRegistryTest : public ::testing::Test {
 protected:
  ~WindowsRegistryTest() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str()); }
  std::string key_ = "Software\\KestroTest" + std::to_string(::GetCurrentProcessId());
};

TEST_F(WindowsRegistryTest, ReadsWhatWasWrittenByTypeAndWithoutRegardToCase) {
  const std::string uninstall = key_ + "\\Uninstall\\Kestro2.30";
  ASSERT_EQ(registry::WriteString(Hive::CurrentUser, uninstall, "DisplayName", "加速器"), registry::kSuccess);
  ASSERT_EQ(registry::WriteDword(Hive::CurrentUser, uninstall, "EstimatedSize", 0x12345678u), registry::kSuccess);
  ASSERT_EQ(registry::WriteString(Hive::CurrentUser, uninstall, "", "the default"), registry::kSuccess);
  EXPECT_TRUE(registry::KeyExists(Hive::CurrentUser, key_ + "\\UNINSTALL"));

  struct Case {
    const char* name;
    long stringStatus;
    const char* text;
    long dwordStatus;
    std::uint32_t number;
  } cases[] = {
      {"DisplayName", registry::kSuccess, "加速器", registry::kInvalidData, 0},
      {"displayname", registry::kSuccess, "加速器", registry::kInvalidData, 0},
      {"EstimatedSize", registry::kInvalidData, "", registry::kSuccess, 0x12345678u},
      {"", registry::kSuccess, "the default", registry::kInvalidData, 0},
      {"Missing", registry::kNotFound, "", registry::kNotFound, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = "unchanged";
    EXPECT_EQ(registry::ReadString(Hive::CurrentUser, uninstall, c.name, text), c.stringStatus);
    EXPECT_EQ(text, c.stringStatus == registry::kSuccess ? c.text : "unchanged");
    std::uint32_t number = 12345;
    EXPECT_EQ(registry::ReadDword(Hive::CurrentUser, uninstall, c.name, number), c.dwordStatus);
    EXPECT_EQ(number, c.dwordStatus == registry::kSuccess ? c.number : 12345u);
  }
  std::string text;
  EXPECT_EQ(registry::ReadString(Hive::CurrentUser, key_ + "\\None", "DisplayName", text), registry::kNotFound);
  EXPECT_FALSE(registry::KeyExists(Hive::CurrentUser, key_ + "\\None")) << "reading creates nothing";
}

TEST_F(WindowsRegistryTest, KeysValuesAndRefusals) {
  ASSERT_EQ(registry::CreateKey(Hive::CurrentUser, key_ + "\\b\\deep"), registry::kSuccess);
  ASSERT_EQ(registry::CreateKey(Hive::CurrentUser, key_ + "\\a"), registry::kSuccess);
  EXPECT_EQ(registry::Subkeys(Hive::CurrentUser, key_), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(registry::Subkeys(Hive::CurrentUser, key_ + "\\none").empty());

  ASSERT_EQ(registry::WriteString(Hive::CurrentUser, key_, "v", "x"), registry::kSuccess);
  for (auto [key, name, value] : {std::tuple{"", "v", "a\r\n[evil]"}, {"", "v\n", "x"}, {"\\k\r", "v", "x"}}) {
    EXPECT_EQ(registry::WriteString(Hive::CurrentUser, key_ + key, name, value), registry::kInvalidParameter);
  }
  std::string text;
  EXPECT_EQ(registry::ReadString(Hive::CurrentUser, key_, "v", text), registry::kSuccess);
  EXPECT_EQ(text, "x");
  EXPECT_EQ(registry::DeleteValue(Hive::CurrentUser, key_, "v"), registry::kSuccess);
  EXPECT_EQ(registry::DeleteValue(Hive::CurrentUser, key_, "v"), registry::kNotFound);
  EXPECT_EQ(registry::DeleteValue(Hive::CurrentUser, key_ + "\\none", "v"), registry::kNotFound);
}

// The version a watcher compares: it stays put while nothing is written and moves after a write
// by this process, by another thread and by another program (the system's reg.exe).
TEST_F(WindowsRegistryTest, VersionMovesAfterEveryWriteAndOnlyThen) {
  const auto movesWithin = [](const registry::Version& before) {
    for (int i = 0; i < 200; ++i) {  // the system signals at once; the bound is for a busy machine
      if (registry::VersionOf(Hive::CurrentUser) != before) return true;
      ::Sleep(25);
    }
    return false;
  };
  registry::Version version = registry::VersionOf(Hive::CurrentUser);
  EXPECT_EQ(registry::VersionOf(Hive::CurrentUser), version) << "nothing written in between";

  ASSERT_EQ(registry::WriteString(Hive::CurrentUser, key_, "v", "1"), registry::kSuccess);
  EXPECT_TRUE(movesWithin(version)) << "a write of this thread";

  version = registry::VersionOf(Hive::CurrentUser);
  std::thread([this] { registry::WriteDword(Hive::CurrentUser, key_ + "\\deep", "n", 2); }).join();
  EXPECT_TRUE(movesWithin(version)) << "a write of another thread";

  version = registry::VersionOf(Hive::CurrentUser);
  std::string command = "reg.exe add \"HKCU\\" + key_ + "\" /v w /d 3 /f";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &process));
  ::WaitForSingleObject(process.hProcess, 30000);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::string text;
  ASSERT_EQ(registry::ReadString(Hive::CurrentUser, key_, "w", text), registry::kSuccess) << "reg.exe wrote";
  EXPECT_TRUE(movesWithin(version)) << "a write of another program";
}

}  // namespace
