// The user's game list as the settings file stores it and as the grid walks it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pages/game_list.h"

namespace {

using pages::library::GameList;
namespace library = pages::library;

TEST(GameListTest, StoredTextSplitsAtEveryBarAndReadsBackNewestFirst) {
  struct Case {
    std::string stored;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A|B", {"A", "B"}},
      {"A||B", {"A", "", "B"}},
      {"A|", {"A"}},
      {"|", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(library::SplitStoredList(c.stored), c.tokens);
    GameList list = library::FromStored(c.stored);
    ASSERT_EQ(list.size(), c.tokens.size() + 2);
    EXPECT_EQ(list[0], library::kDownloadEntry);
    EXPECT_EQ(list[1], library::kAddGameEntry);
    // Newest (first stored) last.
    if (!c.tokens.empty()) {
      EXPECT_EQ(list.back(), c.tokens.front());
    }
  }
  EXPECT_EQ(library::ToStored(library::FromStored("A|B|C")), "A|B|C");
  EXPECT_EQ(library::ToStored(library::FromStored("")), "");
}

TEST(GameListTest, AddingMovesAGameToTheFrontAndNeverTouchesTheFixedEntries) {
  GameList list = library::FromStored("B|A");
  ASSERT_TRUE(library::AddGame(list, "C"));
  ASSERT_TRUE(library::AddGame(list, "A"));
  EXPECT_EQ(library::ToStored(list), "A|C|B");

  // A catalogue game may carry the download entry's name: it becomes a game of its own.
  ASSERT_TRUE(library::AddGame(list, library::kDownloadEntry));
  EXPECT_EQ(list[0], library::kDownloadEntry);
  EXPECT_EQ(list[1], library::kAddGameEntry);
  EXPECT_EQ(library::ToStored(list), std::string(library::kDownloadEntry) + "|A|C|B");

  for (const char* refused : {"", "X|Y", "X\nY", "X\rY"}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(library::AddGame(list, refused));
  }
  EXPECT_EQ(list.size(), 6u);

  EXPECT_TRUE(library::RemoveGame(list, "C"));
  EXPECT_FALSE(library::RemoveGame(list, "C"));
  EXPECT_FALSE(library::RemoveGame(list, library::kAddGameEntry));
  EXPECT_EQ(library::ToStored(list), std::string(library::kDownloadEntry) + "|A|B");
}

TEST(GameListTest, ScreensWalkFromTheNewestGameToTheAddGameTile) {
  struct Case {
    int entries;
    int page;
    int capacity;
    std::vector<int> laid;
  };
  const Case cases[] = {
      {3, 1, 100, {2, 1, 0}},                    // one game, then the fixed tiles
      {9, 1, 100, {8, 7, 6, 5, 4, 3, 2, 1, 0}},  // seven games fill screen 1 exactly
      {10, 2, 100, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},  // screen 2 is screen 1 as the dots see it
      {10, 3, 100, {0}},                         // eight games: the add-game tile alone
      {11, 3, 100, {1, 0}},
      {12, 4, 100, {}},                          // past the end
      {150, 1, 100, {}},                         // checked below: the first hundred only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entries << " entries, page " << c.page);
    const std::vector<int> laid = library::ScreenEntries(c.entries, c.page, c.capacity);
    if (c.entries == 150) {
      ASSERT_EQ(laid.size(), 100u);
      EXPECT_EQ(laid.front(), 149);
      EXPECT_EQ(laid.back(), 50);
    } else {
      EXPECT_EQ(laid, c.laid);
    }
  }
  EXPECT_EQ(library::DotCount(9), 1);
  EXPECT_EQ(library::DotCount(10), 2);
  EXPECT_EQ(library::DotCount(2), 1);
}

}  // namespace
