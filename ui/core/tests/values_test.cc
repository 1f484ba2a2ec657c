/*
 * Pins down the text forms that the value readers accept, mostly through tables of a text and the
 * result wanted for it. An empty optional means that the text was refused, which is kept apart
 * from valid results such as 0, false or a default ImageSpec. The tests share no state and can run
 * in any order. Each loop traces its text, so a failure names the row it came from.
 */
#include "ui/values.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui::Rect;
using ui::Size;

TEST(ParseIntTest, ReadsNumbersAndRefusesGarbage) {
  struct Case {
    std::string text;
    std::optional<int> want;
  };
  // Blanks around the number are fine, but anything left over after it refuses the whole text, so
  // "12px" is not 12. "+-3" checks that dropping the plus does not let a second sign through, and
  // "99999999999" does not fit an int and is refused, not clamped.
  const Case cases[] = {
      {"12", 12},         {"-3", -3},        {" 7 ", 7},           {"+5", 5},          {"0", 0},
      {"", std::nullopt}, {"  ", std::nullopt}, {"12px", std::nullopt}, {"1 2", std::nullopt}, {"0x10", std::nullopt},
      {"+-3", std::nullopt}, {"--3", std::nullopt}, {"99999999999", std::nullopt}, {"abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ui::ParseInt(c.text), c.want);
  }
}

TEST(ParseBoolTest, TrueAndFalseInAnyCase) {
  struct Case {
    std::string text;
    std::optional<bool> want;
  };
  // Only the two words count; "1" and "yes" are refused rather than taken as true.
  const Case cases[] = {{"true", true},    {"FALSE", false},  {" True ", true},
                        {"1", std::nullopt}, {"yes", std::nullopt}, {"", std::nullopt}, {"truex", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ui::ParseBool(c.text), c.want);
  }
}

// Each part goes through the integer reader, so blanks around a part are allowed and negative
// numbers too.
TEST(ParseSizeAndRectTest, ExactlyTheirPartsOrNothing) {
  EXPECT_EQ(ui::ParseSize("400,260"), (Size{400, 260}));
  EXPECT_EQ(ui::ParseSize(" 8 , -2 "), (Size{8, -2}));
  EXPECT_EQ(ui::ParseRect("120,200,280,236"), (Rect{120, 200, 280, 236}));
  EXPECT_EQ(ui::ParseRect("0, 0 ,0,40"), (Rect{0, 0, 0, 40}));
  // Both the number of parts and each part must be right: "1,,3,4" has four parts, but the second
  // is empty, and "1;2;3;4" is a single part because only commas separate.
  for (const char* bad : {"400", "400,", "1,2,3", "a,b", "1,2,3,4,5", "1,,3,4", "", "1;2;3;4"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ui::ParseRect(bad), std::nullopt);
  }
  // "," has the right number of parts, two, and fails because both are empty.
  for (const char* bad : {"1", "1,2,3", "1,x", ","}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(ui::ParseSize(bad), std::nullopt);
  }
}

// Eight digits carry the alpha first; six digits get a full alpha, so "#123456" becomes
// 0xFF123456.
TEST(ParseColorTest, HashAndHexForms) {
  struct Case {
    std::string text;
    std::optional<ui::Color> want;
  };
  // "#-1234567" has eight characters after the '#', so it passes a mere length check and must fail
  // on the minus sign. "0x00000000" is a real colour with value 0, not a refusal.
  const Case cases[] = {
      {"#FF333333", 0xFF333333u}, {"#80ffeedd", 0x80FFEEDDu}, {"#123456", 0xFF123456u}, {"0x00000000", 0u},
      {"0XAbCdEf01", 0xABCDEF01u}, {"FF333333", std::nullopt}, {"#12345", std::nullopt}, {"#1234567", std::nullopt},
      {"#GG000000", std::nullopt}, {"#", std::nullopt},        {"#-1234567", std::nullopt}, {"#FF3333331", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ui::ParseColor(c.text), c.want);
  }
}

// The base has a bit of each kind set, so the rows show that a horizontal word leaves the vertical
// part and the single-line flag alone, and the other way round.
TEST(ParseAlignTest, SetsOnlyThePartItNames) {
  const std::uint32_t base = ui::kSingleLine | ui::kAlignRight | ui::kAlignBottom;
  struct Case {
    std::string text;
    std::optional<std::uint32_t> want;
  };
  // "left,top" leaves just kSingleLine: the right and bottom bits are cleared, and left and top
  // put nothing in their place. One unknown word refuses the whole text, even after a good one.
  const Case cases[] = {
      {"left", ui::kSingleLine | ui::kAlignLeft | ui::kAlignBottom},
      {"center", ui::kSingleLine | ui::kAlignCenter | ui::kAlignBottom},
      {"vcenter", ui::kSingleLine | ui::kAlignRight | ui::kAlignVCenter},
      {"top", ui::kSingleLine | ui::kAlignRight | ui::kAlignTop},
      {"center vcenter", ui::kSingleLine | ui::kAlignCenter | ui::kAlignVCenter},
      {"left,top", ui::kSingleLine},
      {"middle", std::nullopt},
      {"left middle", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: '" + c.text + "'");
    EXPECT_EQ(ui::ParseAlign(c.text, base), c.want);
  }
}

TEST(ParseImageSpecTest, BareNamesAndKeyLists) {
  // Starts from a default spec and changes only what the row names, so the comparison also proves
  // that every other field kept its default.
  auto image = [](auto fill) {
    ui::ImageSpec s;
    fill(s);
    return s;
  };
  struct Case {
    std::string text;
    std::optional<ui::ImageSpec> want;
  };
  // Blank text is a valid, empty spec. Unknown keys such as "future" are passed over, but a bad
  // value for a known key refuses everything: fade='128' is read, while '256' is out of range. An
  // unclosed or missing quote is refused as well.
  const Case cases[] = {
      {"", ui::ImageSpec{}},
      {"   ", ui::ImageSpec{}},
      {"bk\\background.png", image([](ui::ImageSpec& s) { s.file = "bk\\background.png"; })},
      {"file='TaskSkin\\btn.png' source='0,36,160,72'", image([](ui::ImageSpec& s) {
         s.file = "TaskSkin\\btn.png";
         s.source = Rect{0, 36, 160, 72};
       })},
      {"file=\"a.png\" dest='1,2,3,4' corner='5,5,5,5' fade='128' hole='true' xtiled='true' ytiled='false'",
       image([](ui::ImageSpec& s) {
         s.file = "a.png";
         s.dest = Rect{1, 2, 3, 4};
         s.corner = Rect{5, 5, 5, 5};
         s.fade = 128;
         s.hole = true;
         s.xTiled = true;
       })},
      {"res='107' restype='png'", image([](ui::ImageSpec& s) {
         s.res = "107";
         s.resType = "png";
       })},
      {"file='a.png' mask='#FFFF00FF' future='x'", image([](ui::ImageSpec& s) { s.file = "a.png"; })},
      {"file = 'a b.png'", image([](ui::ImageSpec& s) { s.file = "a b.png"; })},
      {"file='图标.png'", image([](ui::ImageSpec& s) { s.file = "图标.png"; })},
      // The skins end their image strings with ';' and may separate keys with it.
      {"file='TaskSkin\\gameico.png';", image([](ui::ImageSpec& s) { s.file = "TaskSkin\\gameico.png"; })},
      {"file='a.png'; source='0,0,14,18' ; ", image([](ui::ImageSpec& s) {
         s.file = "a.png";
         s.source = Rect{0, 0, 14, 18};
       })},
      {"bk\\background.png;", image([](ui::ImageSpec& s) { s.file = "bk\\background.png"; })},
      {";", ui::ImageSpec{}},
      {"file='a.png';x", std::nullopt},
      {"file='a.png' source='0,0,10'", std::nullopt},
      {"file='a.png' dest='x'", std::nullopt},
      {"file='a.png' fade='256'", std::nullopt},
      {"file='a.png' hole='maybe'", std::nullopt},
      {"file='a.png", std::nullopt},
      {"file='a.png' source=0,0,1,1", std::nullopt},
      {"file='a.png' 'x'", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    EXPECT_EQ(ui::ParseImageSpec(c.text), c.want);
  }
}

}  // namespace
