/*
 * Checks the settings file through both of its forms: enciphered, where section, key and value are
 * all stored as ciphertext, and plain, where they are stored as given. Each test starts with a
 * fresh folder and no file, so the first write creates it. Some tests look past the class at the
 * raw bytes, or write them by hand, to pin down the stored form.
 */
#include "core/user_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "core/enciphered_text.h"
#include "testing/files.h"
#include "testing/temp_dir.h"

namespace {

using core::UserSettings;

class UserSettingsTest : public ::testing::Test {
 protected:
  std::string FileText() const { return testing_support::ReadFileBytes(settings_.Path()); }

  testing_support::TempDir dir_;
  UserSettings settings_{dir_.File("user.ini")};
};

TEST_F(UserSettingsTest, EncipheredValuesReadBackWholeAndNothingIsInTheClear) {
  const std::string account = "玩家" + std::string(99, 'a');    // 103 bytes
  const std::string password = std::string(103, 'p');
  settings_.WriteEnciphered("userdata", "account", account);
  settings_.WriteEnciphered("userdata", "password", password);
  // An account name serves as a section too, so sections and keys must survive enciphering with
  // text beyond ASCII.
  settings_.WriteEnciphered(account, "加速模式", "2");
  EXPECT_EQ(settings_.ReadEnciphered("userdata", "account", ""), account);
  EXPECT_EQ(settings_.ReadEnciphered("userdata", "password", ""), password);
  EXPECT_EQ(settings_.ReadEnciphered(account, "加速模式", "1"), "2");

  std::string text = FileText();
  EXPECT_EQ(text.find("userdata"), std::string::npos);
  EXPECT_EQ(text.find(password), std::string::npos);
  // The section is found by enciphering its name again, which works only while equal text gives
  // equal ciphertext.
  EXPECT_NE(text.find("[" + core::EncipherText("userdata") + "]"), std::string::npos);
}

TEST_F(UserSettingsTest, MissingFileSectionOrKeyReadsTheDefault) {
  EXPECT_EQ(settings_.ReadEnciphered("userdata", "name", "0"), "0");
  EXPECT_EQ(settings_.ReadPlain("status", "endflag", "0"), "0");
  EXPECT_EQ(settings_.ReadPlainInt("acc", "公告窗", 0), 0);
  EXPECT_FALSE(std::filesystem::exists(settings_.Path())) << "reading never creates the file";
  // The file and the section now exist, so the next two reads miss by key alone and by section.
  settings_.WriteEnciphered("userdata", "pass", "1");
  EXPECT_EQ(settings_.ReadEnciphered("userdata", "name", "0"), "0");
  EXPECT_EQ(settings_.ReadEnciphered("other", "pass", "0"), "0");
}

TEST_F(UserSettingsTest, PlainKeysAreComparedWithoutCase) {
  settings_.WritePlain("player1", "Gamedefault", "1");
  EXPECT_EQ(settings_.ReadPlain("player1", "gamedefault", "0"), "1");
  settings_.WritePlain("player1", "gamelist", "游戏A|游戏B");
  EXPECT_EQ(settings_.ReadPlain("PLAYER1", "GAMELIST", ""), "游戏A|游戏B");
}

TEST_F(UserSettingsTest, AHandEditedPlainValueReadsAsMeaninglessText) {
  // Section and key are enciphered so that the read finds the entry; only the value is plain.
  // Deciphering that "1" yields something else, so a switch set by hand does not count as on.
  std::ofstream(settings_.Path(), std::ios::binary)
      << "[" << core::EncipherText("userdata") << "]\r\n"
      << core::EncipherText("name") << "=1\r\n";
  EXPECT_NE(settings_.ReadEnciphered("userdata", "name", "0"), "1") << "reads as off";
}

TEST_F(UserSettingsTest, RemoveDeletesTheFile) {
  settings_.WritePlain("status", "endflag", "0");
  ASSERT_TRUE(std::filesystem::exists(settings_.Path()));
  settings_.Remove();
  EXPECT_FALSE(std::filesystem::exists(settings_.Path()));
  EXPECT_EQ(settings_.ReadPlain("status", "endflag", "none"), "none");
}

// Eight threads write 15 keys each into one file, 120 entries in all. A writer that stored the
// file from an outdated copy would erase another's key, which then reads as "lost".
TEST_F(UserSettingsTest, ConcurrentEncipheredWritersLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 15; ++i) {
        // The value depends on both indices, so thread 3's key 7 must read "21" and a mixed-up
        // entry shows.
        settings_.WriteEnciphered("account" + std::to_string(t), "key" + std::to_string(i), std::to_string(t * i));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) {
    for (int i = 0; i < 15; ++i) {
      ASSERT_EQ(settings_.ReadEnciphered("account" + std::to_string(t), "key" + std::to_string(i), "lost"),
                std::to_string(t * i));
    }
  }
}

}  // namespace
