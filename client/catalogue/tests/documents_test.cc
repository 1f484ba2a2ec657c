/*
 * Feeds XML text straight to the three document readers and compares the records they build, with
 * no service in between. A reader returns an optional, so a test first asserts that there is a
 * value and then looks inside it. The early tests settle field positions, duplicates and length
 * limits; the later ones cover broken, deeply nested and very large input.
 */
#include "documents.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using catalogue::GameRecord;
using catalogue::NodeRecord;

std::string Game(const std::string& fields) { return "<game>" + fields + "</game>"; }
std::string Games(const std::string& entries) { return "<?xml version=\"1.0\"?><games>" + entries + "</games>"; }

const std::string kWellOrderedGame = Game(
    "<gname>星环</gname><route>198.18.10.0:255.255.255.0</route><nodes>1,2</nodes><flag>ht</flag>"
    "<gsroute>198.18.200.0:255.255.255.0</gsroute><id>starring</id><gid>1001</gid>");

// The positions are gname, route, nodes, flag, gsroute, id, gid. A field that is left out keeps
// its place as an empty text, so code that indexes a record can rely on all seven being there.
TEST(GameCatalogueTest, EveryFieldLandsAtItsPositionWhateverTheOrder) {
  struct Case {
    const char* name;
    std::string entry;
    GameRecord expected;
  };
  const Case cases[] = {
      {"in order", kWellOrderedGame,
       {"星环", "198.18.10.0:255.255.255.0", "1,2", "ht", "198.18.200.0:255.255.255.0", "starring", "1001"}},
      {"id before gname", Game("<id>x</id><gid>7</gid><gname>G</gname><nodes>3</nodes>"),
       {"G", "", "3", "", "", "x", "7"}},
      {"fields left out", Game("<gname>G</gname>"), {"G", "", "", "", "", "", ""}},
      {"no fields", Game(""), {"", "", "", "", "", "", ""}},
      {"a later field wins", Game("<gname>A</gname><id>1</id><gname>B</gname><id>2</id>"),
       {"B", "", "", "", "", "2", ""}},
      {"unknown and miscased names ignored", Game("<GName>x</GName><extra>y</extra><flag>q</flag>"),
       {"", "", "", "q", "", "", ""}},
      {"entities translated", Game("<gname>A&amp;B &lt;C&gt;</gname>"), {"A&B <C>", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto games = catalogue::ParseGameCatalogue(Games(c.entry));
    ASSERT_TRUE(games.has_value());
    // Even a game element without fields makes a record, so the expected count is one in every
    // case.
    ASSERT_EQ(games->size(), 1u);
    EXPECT_EQ(games->front(), c.expected);
  }
}

// The limit is checked from both sides: 99 characters pass and 100 do not. A value that is too
// long costs only its own game, since a and d are still returned, and d shows that a missing id is
// no reason to drop one.
TEST(GameCatalogueTest, AGameWithAnIdOrGidLongerThan99IsLeftOut) {
  const std::string id99(99, 'i'), id100(100, 'i');
  auto games = catalogue::ParseGameCatalogue(Games(
      Game("<gname>a</gname><id>" + id99 + "</id><gid>" + std::string(99, '9') + "</gid>") +
      Game("<gname>b</gname><id>" + id100 + "</id>") + Game("<gname>c</gname><gid>" + std::string(100, '9') + "</gid>") +
      Game("<gname>d</gname>")));
  ASSERT_TRUE(games.has_value());
  ASSERT_EQ(games->size(), 2u);
  EXPECT_EQ((*games)[0][catalogue::kGname], "a");
  EXPECT_EQ((*games)[0][catalogue::kGameId], id99);
  EXPECT_EQ((*games)[1][catalogue::kGname], "d");
}

TEST(GameCatalogueTest, KeepsDocumentOrder) {
  auto games = catalogue::ParseGameCatalogue(Games(Game("<gname>z</gname>") + Game("<gname>a</gname>") + Game("<gname>m</gname>")));
  ASSERT_TRUE(games.has_value());
  ASSERT_EQ(games->size(), 3u);
  // Position 0 is the gname, so the three joined spell the order; sorted by name they would read
  // "amz".
  EXPECT_EQ((*games)[0][0] + (*games)[1][0] + (*games)[2][0], "zam");
}

TEST(NodeDirectoryTest, RecordsHoldNinePositionsAndTheFirstOfAnIdWins) {
  auto directory = catalogue::ParseNodeDirectory(
      "<servers>"
      "<server><id>1</id><servername>first</servername><serverip>203.0.113.1</serverip></server>"
      "<server><id>1</id><servername>second</servername></server>"
      "<server><areaweight>2</areaweight><rank>100</rank><id>2</id><pingip>p</pingip></server>"
      "<server><servername>no id</servername></server>"
      "</servers>");
  ASSERT_TRUE(directory.has_value());
  // Four server elements make two entries: the second with id 1 is a duplicate, and the last has
  // no id to be stored under.
  ASSERT_EQ(directory->size(), 2u);
  EXPECT_EQ(directory->at("1"), (NodeRecord{"1", "first", "203.0.113.1", "", "", "", "", "", ""}));
  // The elements come in a mixed order here, yet id lands at 0, pingip at 3, rank at 4 and
  // areaweight at 8.
  EXPECT_EQ(directory->at("2"), (NodeRecord{"2", "", "", "p", "100", "", "", "", "2"}));
}

TEST(LoadTableTest, RecordsHoldIdAndLoadWhateverTheOrder) {
  // The entries are called s here and server elsewhere, so the reader goes by their child elements
  // and not by the entry's own name. Node 2 has no load but keeps an entry with an empty text.
  auto load = catalogue::ParseLoadTable(
      "<loads><s><serverload>35%</serverload><id>1</id></s><s><id>1</id><serverload>99%</serverload></s>"
      "<s><id>2</id></s></loads>");
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(*load, (catalogue::LoadTable{{"1", {"1", "35%"}}, {"2", {"2", ""}}}));
}

TEST(DocumentsTest, WhatIsNoDocumentGivesNothingFromEveryReader) {
  std::string bomb = "<!DOCTYPE b [<!ENTITY a \"aaaaaaaaaa\">";
  for (int i = 1; i < 10; ++i) {
    bomb += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";\">";
  }
  std::string deep(600000, '<');
  std::string wide = "<games>" + std::string(10 * 1024 * 1024, 'x');  // never closed
  // A quote belongs to an element name; it opens no attribute value that hides what follows.
  std::string quotedName = "<a\">";
  std::string quotedNameClosed = "<games x\"='1'>";
  // RapidXML goes one call deeper for each open element, so 100000 levels could exhaust the stack.
  // Such a document has to be turned down even when, as in quotedNameClosed, all the elements are
  // closed again.
  for (int i = 0; i < 100000; ++i) {
    quotedName += "<b>";
    quotedNameClosed += "<b>";
  }
  for (int i = 0; i < 100000; ++i) quotedNameClosed += "</b>";
  quotedNameClosed += "</games>";
  struct Case {
    const char* name;
    std::string document;
  };
  const Case cases[] = {
      {"empty", ""},
      {"blank", "  \r\n"},
      {"plain text", "not a document"},
      {"missing mark dropped the '<'", "?xml version=\"1.0\"?><servers></servers>"},
      {"unclosed", "<servers><server><id>1</id>"},
      {"bad entity", "<servers><server><id>&#xFFFFFFFFFF;</id></server></servers>"},
      {"deep", deep},
      {"ten megabytes unclosed", wide},
      {"closing first", "</servers><servers/>"},
      {"deep behind a quoted name", quotedName},
      {"deep and closed behind a quoted attribute name", quotedNameClosed},
      {"entity bomb, unclosed", bomb + "]><b>&a9;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // nullopt is not equal to an empty container, so a reader that gave up halfway and returned no
    // entries would fail here.
    EXPECT_EQ(catalogue::ParseGameCatalogue(c.document), std::nullopt);
    EXPECT_EQ(catalogue::ParseNodeDirectory(c.document), std::nullopt);
    EXPECT_EQ(catalogue::ParseLoadTable(c.document), std::nullopt);
  }
}

// RapidXML knows only the predefined entities: a document's own are left as written.
TEST(DocumentsTest, DeclaredEntitiesAreNotExpanded) {
  // Expanded, &b; would become six times ten letters. The text "&b;" in the record shows that no
  // expansion took place.
  std::string document = "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                         "<s><e><id>1</id><serverload>&b;</serverload></e></s>";
  auto load = catalogue::ParseLoadTable(document);
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->at("1")[catalogue::kLoadValue], "&b;");
}

TEST(DocumentsTest, ATenMegabyteDocumentIsRead) {
  std::string entries;
  // An entry takes about 60 bytes, so the ids run well past 100000 and 12345 is among them; its
  // load is 12345 % 100 = 45. Together with the unclosed document of the same size above, this
  // shows that size alone is no ground for refusal.
  for (int i = 0; entries.size() < 10 * 1024 * 1024; ++i) {
    entries += "<server><id>" + std::to_string(i) + "</id><serverload>" + std::to_string(i % 100) + "%</serverload></server>";
  }
  auto load = catalogue::ParseLoadTable("<loads>" + entries + "</loads>");
  ASSERT_TRUE(load.has_value());
  EXPECT_EQ(load->at("12345")[catalogue::kLoadValue], "45%");
}

}  // namespace
