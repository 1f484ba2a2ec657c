/*
 * Checks the small text helpers of the run against fixed tables: the success line with its
 * shortened node name, the words for the tunnel and the kind of run, and the lookup of a game by
 * its panel name. The helpers are called directly with literal values, so no engine, panel or
 * fixture is needed.
 */
#include <gtest/gtest.h>

#include <string>

#include "accel/acceleration_run.h"

namespace {

TEST(RunTexts, SuccessTextCutsLongNamesAndNamesTheMode) {
  // In the case that starts with ABCDEFGX, the X and eight two-byte characters make 17 bytes; a
  // ninth character would end at byte 19, past the limit of 18, so it is left out whole.
  const struct {
    std::string name;
    std::string mode;
    std::string text;
  } cases[] = {
      {"Node-A", "0", "Node-A  35ms  模式一"},
      {"EighteenBytesName!", "1", "EighteenBytesName!  35ms  模式二"},
      // Longer than 18 bytes: the first 7 go, bytes 8 to 20 stay.
      {"Region-Shanghai-042", "2", "Shanghai-042  35ms  模式三"},
      {"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0", "789ABCDEFGHIJKLMNO  35ms  模式一"},
      // GBK names are cut between characters: 7 bytes round up to 8, 18 down to 18.
      {"华东电信一区国际节点", "0", "一区国际节点  35ms  模式一"},
      {"AB华东电信一区国际节点甲乙", "0", "信一区国际节点甲乙  35ms  模式一"},
      {"ABCDEFGX华东电信一区国际节点", "0", "X华东电信一区国际  35ms  模式一"},
      {"Node-A", "", "Node-A  35ms  模式三"},
      {"Node-A", "7", "Node-A  35ms  模式三"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(accel::SuccessText(c.name, "35ms", c.mode), c.text);
  }
}

TEST(RunTexts, TunnelWordsAndKindLabels) {
  EXPECT_EQ(accel::TunnelWord("0"), "ipsec");
  EXPECT_EQ(accel::TunnelWord("1"), "l2tp");
  EXPECT_EQ(accel::TunnelWord("2"), "pptp");
  EXPECT_EQ(accel::TunnelWord(""), "pptp");
  EXPECT_EQ(accel::KindLabel(true, 1), "游戏加速 开启登录");
  EXPECT_EQ(accel::KindLabel(true, 0), "游戏加速 未开启登录");
  EXPECT_EQ(accel::KindLabel(false, 5), "智能加速 开启登录");
  EXPECT_EQ(accel::KindLabel(false, 0), "智能加速 未开启登录");
}

TEST(RunTexts, TheDownloadTileFindsItsCatalogueEntry) {
  const catalogue::GameCatalogue games = {
      {"更新/下载", "", "1", "q", "", "download", "1005"},
      {"星环远征", "198.18.10.0:255.255.255.0", "1", "h", "", "starring", "1001"},
      {"short record"},
  };
  // ASSERT rather than EXPECT, because the next line dereferences the result.
  ASSERT_NE(accel::FindGame(games, "下载更新"), nullptr);
  EXPECT_EQ((*accel::FindGame(games, "下载更新"))[catalogue::kGid], "1005");
  // The result points into the catalogue itself, so it is valid no longer than the catalogue's
  // element.
  EXPECT_EQ(accel::FindGame(games, "星环远征"), &games[1]);
  EXPECT_EQ(accel::FindGame(games, "short record"), nullptr);
  EXPECT_EQ(accel::FindGame(games, "未知游戏"), nullptr);
}

}  // namespace
