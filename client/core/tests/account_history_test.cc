/*
 * Runs the account history against a real settings file in a temporary folder. A test stores or
 * builds a list, lets RememberAccount or ClearAccountHistory change it, and reads the deciphered
 * text back through History. The list is one text with names split by '|', newest first, and has
 * to fit the size limit of enciphered texts.
 */
#include "core/account_history.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/text.h"
#include "core/enciphered_text.h"
#include "testing/temp_dir.h"

namespace {

using core::UserSettings;

class AccountHistoryTest : public ::testing::Test {
 protected:
  std::string History() const { return settings_.ReadEnciphered("userdata", "accountlist", ""); }

  testing_support::TempDir dir_;
  UserSettings settings_{dir_.File("user.ini")};
};

TEST_F(AccountHistoryTest, TheSignedInAccountMovesToTheFront) {
  // A known name is moved, not added twice: "b" leaves the middle of "c|b|a" and comes first,
  // giving "b|c|a", while the others keep their order.
  struct Case {
    const char* stored;
    const char* account;
    const char* expected;
  } cases[] = {
      {"", "a", "a"},
      {"b|a", "c", "c|b|a"},
      {"a", "a", "a"},
      {"c|b|a", "b", "b|c|a"},
      {"c|b|a", "a", "a|c|b"},
      {"玩家|b", "玩家", "玩家|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " + " + c.account);
    // Overwriting the list here keeps one case from leaking into the next.
    settings_.WriteEnciphered("userdata", "accountlist", c.stored);
    core::RememberAccount(settings_, c.account);
    EXPECT_EQ(History(), c.expected);
  }
}

TEST_F(AccountHistoryTest, TheOldestNamesGoWhenTheHistoryWouldNotFit) {
  // Forty names with their separators take 709 bytes.
  for (int i = 0; i < 40; ++i) core::RememberAccount(settings_, "account_number_" + std::to_string(i));
  std::string history = History();
  ASSERT_LE(history.size(), core::kMaxEncipheredPlainBytes);
  std::vector<std::string> names = common::SplitText(history, '|');
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names.front(), "account_number_39");
  for (size_t i = 1; i < names.size(); ++i) EXPECT_EQ(names[i], "account_number_" + std::to_string(39 - i));
  // The newest name left out. If the limit is 246 bytes, 13 names of 17 bytes take 233 with
  // separators, and account_number_26 would make it 251.
  std::string firstDropped = "account_number_" + std::to_string(39 - names.size());
  EXPECT_GT(history.size() + 1 + firstDropped.size(), core::kMaxEncipheredPlainBytes)
      << "the kept names fill the framing as far as whole names go";
}

TEST_F(AccountHistoryTest, ClearingDeletesTheFileWithEverythingInIt) {
  core::RememberAccount(settings_, "player");
  settings_.WriteEnciphered("player", "password", "secret");
  // The password lies in another section, yet it goes too, so both reads below return their
  // fallbacks.
  core::ClearAccountHistory(settings_);
  EXPECT_FALSE(std::filesystem::exists(settings_.Path()));
  EXPECT_EQ(History(), "");
  EXPECT_EQ(settings_.ReadEnciphered("player", "password", "0"), "0");
}

}  // namespace
