// The window records as every host keeps them, within one process.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/windows.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace windows = platform::windows;

// Gives each test its own runtime directory, so records left by one test cannot be found by the
// next.
class WindowRecordsTest : public ::testing::Test {
 protected:
  testing_support::TempDir runtime_;
  // Stays below runtime_: members are built in declaration order, and this initializer reads the
  // directory's path. Destruction runs in reverse, so the directory object outlives the setting
  // that names it.
  testing_support::ScopedEnvironment env_{"KESTRO_RUNTIME_DIR", runtime_.path().string()};
};

TEST_F(WindowRecordsTest, TitlesMatchOnlyByExactBytes) {
  ASSERT_TRUE(windows::RegisterWindow(7, "Kestro 主面板"));
  struct Case {
    const char* title;
    bool found;
  };
  // Each refused title is a near miss in one respect: the case of one letter, a missing last
  // character, a trailing blank, a bare prefix, nothing at all.
  const Case cases[] = {
      {"Kestro 主面板", true}, {"kestro 主面板", false}, {"Kestro 主面", false},
      {"Kestro 主面板 ", false}, {"Kestro", false},        {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::optional<windows::WindowOwner> found = windows::FindWindowByTitle(c.title);
    // An ASSERT, because the lines below dereference the result whenever the case expects one.
    ASSERT_EQ(found.has_value(), c.found);
    if (c.found) {
      EXPECT_GT(found->pid, 0);
      EXPECT_EQ(found->handleId, 7u);
    }
  }
}

TEST_F(WindowRecordsTest, RecordsFollowTitleChangesAndRemoval) {
  EXPECT_FALSE(windows::RetitleWindow(9, "new")) << "never registered";
  EXPECT_FALSE(windows::FindWindowByTitle("new").has_value());

  ASSERT_TRUE(windows::RegisterWindow(9, "old"));
  // The second window is the control: retitling and removing window 9 must leave this record
  // findable.
  ASSERT_TRUE(windows::RegisterWindow(10, "other"));
  ASSERT_TRUE(windows::RetitleWindow(9, "new"));
  EXPECT_FALSE(windows::FindWindowByTitle("old").has_value());
  ASSERT_TRUE(windows::FindWindowByTitle("new").has_value());
  EXPECT_EQ(windows::FindWindowByTitle("new")->handleId, 9u);

  windows::UnregisterWindow(9);
  EXPECT_FALSE(windows::FindWindowByTitle("new").has_value());
  EXPECT_FALSE(windows::RetitleWindow(9, "again")) << "unregistered";
  ASSERT_TRUE(windows::FindWindowByTitle("other").has_value());
  EXPECT_EQ(windows::FindWindowByTitle("other")->handleId, 10u);
}

TEST_F(WindowRecordsTest, OverlongTitlesAreRefused) {
  // The limit counts bytes and is inclusive: exactly kMaxTitleBytes passes, one more is refused.
  const std::string longest(windows::kMaxTitleBytes, 'a');
  EXPECT_TRUE(windows::RegisterWindow(1, longest));
  EXPECT_TRUE(windows::FindWindowByTitle(longest).has_value());
  EXPECT_FALSE(windows::RegisterWindow(2, longest + "a"));
  // Window 1 is registered by now, so only the length can make this retitle fail.
  EXPECT_FALSE(windows::RetitleWindow(1, longest + "a"));
  EXPECT_TRUE(windows::FindWindowByTitle(longest).has_value()) << "a refused retitle keeps the record";
}

}  // namespace
