// Building windows' control trees from skin XML.
#include "ui/skin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temp_dir.h"
#include "ui/container.h"

namespace {

using ui::Rect;
using ui::Size;

// Skin texts are UTF-8 files; the test sources' narrow literals are GBK, so skins are
// written here as u8 literals.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Puts a fragment inside an otherwise empty <Window>, so a test built on it can only be about the
// fragment's elements, not about the window's own attributes.
std::string Wrap(const std::string& body) { return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Window>" + body + "</Window>"; }

// Parses a skin that the test expects to be accepted. A refusal is reported with the parser's
// error text, but the caller still runs on, because gtest's ASSERT macros cannot be used in a
// function that returns a value. The caller then gets a default WindowSkin, so tests check
// skin.root for null with ASSERT before they follow it.
ui::WindowSkin MustParse(const std::string& xml) {
  std::string error;
  std::optional<ui::WindowSkin> skin = ui::ParseSkin(xml, error);
  EXPECT_TRUE(skin.has_value()) << error;
  return skin ? std::move(*skin) : ui::WindowSkin{};
}

// Looks for a substring in any one warning, so the tests pin what a warning mentions and not its
// full wording or its place in the list.
bool Warned(const ui::WindowSkin& skin, std::string_view part) {
  for (const std::string& warning : skin.warnings) {
    if (warning.find(part) != std::string::npos) return true;
  }
  return false;
}

// Has to parse without a single warning. showdirty is the one window attribute that is expected to
// turn up in the skin's extra map rather than in a field of its own.
const char8_t kLoginSkin[] = u8R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,260" caption="0,0,0,40" sizebox="1,2,3,4" roundcorner="2,3" mininfo="400,260" maxinfo="800,600"
        bktrans="true" bkimage="bk\background.png" shadowimage="TaskSkin\login_bg.png" shadowcorner="8,8,8,8"
        trayiconid="107" traytiptext="Kestro联机加速器 3.0.1" showdirty="true">
  <Font name="微软雅黑" size="12" bold="false" />
  <Font name="宋体" size="14" bold="true" default="true" />
  <Font name="Tahoma" size="9" italic="true" underline="true" default="true" />
  <Default name="Button" value="textcolor=&quot;#FF333333&quot; font=&quot;1&quot;" />
  <VerticalLayout name="quanju" bkcolor="#FFFFFFFF" inset="1,1,1,1">
    <TabLayout name="switch" selectedid="1">
      <VerticalLayout name="page0">
        <Button name="login" text="登录" float="true" pos="120,200,280,236"
                normalimage="file='TaskSkin\btn.png' source='0,0,160,36'" hotimage="file='TaskSkin\btn.png' source='0,36,160,72'" />
        <Option name="zhanghao" text="记住密码" selected="false" />
        <Edit name="accountedit" width="180" height="32" textpadding="8,0,0,0" />
        <Combo name="accountcombo" width="20" height="32" />
        <List name="VIPlist1" vscrollbar="true"><ListHeader height="24"><ListHeaderItem text="节点" width="200"/></ListHeader></List>
      </VerticalLayout>
      <VerticalLayout name="page1" />
    </TabLayout>
  </VerticalLayout>
</Window>)";

TEST(ParseSkinTest, WindowAttributesFontsAndTree) {
  ui::WindowSkin skin = MustParse(Utf8(kLoginSkin));
  EXPECT_EQ(skin.size, (Size{400, 260}));
  EXPECT_EQ(skin.caption, (Rect{0, 0, 0, 40}));
  EXPECT_EQ(skin.sizeBox, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(skin.roundCorner, (Size{2, 3}));
  EXPECT_EQ(skin.minInfo, (Size{400, 260}));
  EXPECT_EQ(skin.maxInfo, (Size{800, 600}));
  EXPECT_TRUE(skin.bkTrans);
  EXPECT_EQ(skin.bkImage, "bk\\background.png");
  EXPECT_EQ(skin.shadowImage, "TaskSkin\\login_bg.png");
  EXPECT_EQ(skin.shadowCorner, (Rect{8, 8, 8, 8}));
  EXPECT_EQ(skin.trayIconId, "107");
  // The expected text is a narrow GBK literal while the skin holds UTF-8, so equality here proves
  // the conversion. The same goes for the font faces and the button text below.
  EXPECT_EQ(skin.trayTipText, "Kestro联机加速器 3.0.1") << "converted to ANSI";
  EXPECT_EQ(skin.extra.at("showdirty"), "true");

  // The later checks index fonts[0] to fonts[2], so a wrong count must end the test here.
  ASSERT_EQ(skin.fonts.size(), 3u);
  EXPECT_EQ(skin.fonts[0].face, "微软雅黑");
  EXPECT_EQ(skin.fonts[1].face, "宋体");
  EXPECT_EQ(skin.fonts[1].size, 14);
  EXPECT_TRUE(skin.fonts[1].bold);
  EXPECT_TRUE(skin.fonts[2].italic);
  EXPECT_TRUE(skin.fonts[2].underline);
  // Fonts 1 and 2 both carry default="true"; the index stays at 1, so a later mark does not
  // replace an earlier one.
  EXPECT_EQ(skin.defaultFont, 1) << "the first font marked default";
  // The &quot; entities are already decoded in the stored value, which leaves a plain attribute
  // list in the form ParseAttributeList reads.
  EXPECT_EQ(skin.classDefaults.at("Button"), "textcolor=\"#FF333333\" font=\"1\"");

  ASSERT_NE(skin.root, nullptr);
  EXPECT_EQ(skin.root->Name(), "quanju");
  struct Found {
    const char* name;
    const char* className;
  };
  for (const Found& f : {Found{"switch", "TabLayoutUI"}, Found{"login", "ButtonUI"}, Found{"zhanghao", "OptionUI"},
                         Found{"accountedit", "EditUI"}, Found{"accountcombo", "ComboUI"},
                         Found{"VIPlist1", "ListUI"}}) {
    // Names the control in any failure message, since every round of the loop fails on the same
    // source line.
    SCOPED_TRACE(f.name);
    ui::Control* control = skin.root->FindByName(f.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), f.className);
  }
  EXPECT_EQ(skin.root->FindByName("login")->Text(), "登录");
  // The pos of a float="true" button is its float position, kept as the four numbers written: left
  // 120, top 200, right 280, bottom 236.
  EXPECT_EQ(skin.root->FindByName("login")->FloatPosition(), (Rect{120, 200, 280, 236}));
  // selectedid="1" stands on the TabLayout's own tag, ahead of its two pages in the text, yet the
  // second page must end up selected. The cast to a reference throws if the control is of another
  // class, which gtest reports as a failure. The loop above has already shown that "switch"
  // exists.
  EXPECT_EQ(dynamic_cast<ui::TabLayout&>(*skin.root->FindByName("switch")).CurrentSel(), 1);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(skin.warnings.empty()) << skin.warnings.front();
}

// Defaults are applied first and the element's own attributes after them, so the latter win: "own"
// gets 30 from the default and then 50 from its tag, while "plain" keeps 30. The Control default
// mixes double and single quotes to show that both work within one value.
TEST(ParseSkinTest, ClassDefaultsComeBeforeTheElementsOwnAttributes) {
  ui::WindowSkin skin = MustParse(Wrap(Utf8(
      u8R"(<Default name="Control" value="bkcolor=&quot;#FF111111&quot; width='30' text=&quot;默认&quot;"/>)"
      u8R"(<Default name="Container" value="width=&quot;99&quot;"/>)"
      u8R"(<VerticalLayout><Control name="own" width="50"/><Control name="plain"/></VerticalLayout>)")));
  ASSERT_NE(skin.root, nullptr);
  ui::Control* own = skin.root->FindByName("own");
  ui::Control* plain = skin.root->FindByName("plain");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(own->FixedWidth(), 50);
  EXPECT_EQ(plain->FixedWidth(), 30);
  EXPECT_EQ(plain->BkColor(), 0xFF111111u);
  EXPECT_EQ(plain->Text(), "默认");
  // Defaults go by the exact tag name. The 99 set for Container must not reach the VerticalLayout,
  // whose width stays 0.
  EXPECT_EQ(skin.root->FixedWidth(), 0) << "defaults of Container are not those of VerticalLayout";
}

// One fault of each kind in a single skin: an unknown attribute, an unknown tag, a value that is
// no number, a child inside a control that holds none, an overlong value and a second top-level
// control. Each costs only itself and leaves a warning, and the skin as a whole is still accepted.
TEST(ParseSkinTest, UnknownTagsAttributesAndBadValuesAreSkippedWithWarnings) {
  ui::WindowSkin skin = MustParse(Wrap(
      R"(<VerticalLayout name="root" sparkle="yes">)"
      R"(<Mystery><Control name="inside"/></Mystery>)"
      R"(<Control name="bad" width="wide" height="12"/>)"
      R"(<Control name="leaf"><Control name="nested"/></Control>)"
      R"(<Control name="long" text=")" + std::string(ui::kMaxSkinAttributeBytes + 1, 'x') + R"("/>)"
      R"(</VerticalLayout><Control name="second"/>)"));
  ASSERT_NE(skin.root, nullptr);
  // An unknown tag takes its whole subtree with it: the Control inside <Mystery> is of a known
  // class and is skipped all the same.
  EXPECT_EQ(skin.root->FindByName("inside"), nullptr);
  EXPECT_EQ(skin.root->FindByName("nested"), nullptr);
  // Only the first control under <Window> becomes the root; the one after it is dropped with a
  // warning.
  EXPECT_EQ(skin.root->FindByName("second"), nullptr);
  ui::Control* bad = skin.root->FindByName("bad");
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->FixedWidth(), 0);
  EXPECT_EQ(bad->FixedHeight(), 12) << "the good attributes after a bad one still apply";
  EXPECT_TRUE(Warned(skin, "sparkle"));
  EXPECT_TRUE(Warned(skin, "Mystery"));
  EXPECT_TRUE(Warned(skin, "width=\"wide\""));
  // Either wording will do: the warning may name the child that was skipped or say that its parent
  // holds no controls.
  EXPECT_TRUE(Warned(skin, "nested") || Warned(skin, "holds no controls"));
  EXPECT_TRUE(Warned(skin, "second"));
  ASSERT_NE(skin.root->FindByName("long"), nullptr);
  // The value is one byte over the limit. It is dropped whole, not cut to fit, so the text stays
  // empty.
  EXPECT_EQ(skin.root->FindByName("long")->Text(), "");
  EXPECT_TRUE(Warned(skin, "too long"));
  // Warnings quote pieces of the skin, so their length must stay bounded whatever the skin
  // contains.
  for (const std::string& warning : skin.warnings) EXPECT_LE(warning.size(), 240u);
}

// In contrast to the faults that only cost a warning, these leave no skin at all, and the error
// text must then be filled in.
TEST(ParseSkinTest, RefusesWhatIsNotASkin) {
  struct Case {
    std::string name;
    std::string xml;
  };
  std::string deep;
  // None of these 100000 elements is closed. The parser has to turn them away with an error
  // instead of running out of stack.
  for (int i = 0; i < 100000; ++i) deep += "<Container>";
  // "other root" is well-formed XML whose only fault is the root's name. "too large" is a
  // well-formed, empty window whose tags add 17 bytes to the kMaxSkinBytes spaces, so size is the
  // only reason to refuse it.
  const Case cases[] = {
      {"empty", ""},
      {"unclosed", "<Window><VerticalLayout></Window"},
      {"cut short", "<Window size=\"1,1\""},
      {"bad attribute syntax", "<Window size=1,1></Window>"},
      {"other root", "<Skin></Skin>"},
      {"text only", "hello"},
      {"very deep", "<Window>" + deep},
      {"too large", "<Window>" + std::string(ui::kMaxSkinBytes, ' ') + "</Window>"},
  };
  for (const Case& c : cases) {
    // Traces the short name, because some of these texts are far too long to print.
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ui::ParseSkin(c.xml, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

// Checks both sides of the depth limit with the same generator: the deepest allowed skin must be
// built completely, and one more level must be refused.
TEST(ParseSkinTest, NestingUpToTheLimitBuildsDeeperIsRefused) {
  // Each container's text is "/>". A counter that took it for the end of an empty element would
  // count too few levels and let the skin that is one too deep through.
  auto nested = [](int levels) {
    std::string xml = "<Window>";
    // Comments, CDATA and quoted "/>" do not confuse the nesting count.
    for (int i = 0; i < levels; ++i) xml += "<Container text=\"/>\" name=\"c" + std::to_string(i) + "\">";
    // The tags in the comment, the CDATA section and the text value stand at the deepest point,
    // where no level is left to spare. Counting any of them as an element would push the allowed
    // skin over the limit.
    xml += "<!-- <a><b> --><![CDATA[<c><d>]]><Control name=\"deepest\" text=\"<x>/>\"/>";
    for (int i = 0; i < levels; ++i) xml += "</Container>";
    return xml + "</Window>";
  };
  const int allowed = ui::kMaxSkinDepth - 2;  // <Window> and the empty <Control> are levels too
  std::string error;
  std::optional<ui::WindowSkin> skin = ui::ParseSkin(nested(allowed), error);
  ASSERT_TRUE(skin.has_value()) << error;
  ASSERT_NE(skin->root->FindByName("deepest"), nullptr);
  EXPECT_EQ(skin->root->FindByName("deepest")->Text(), "<x>/>");
  // Every level joined the one around it.
  int levels = 0;
  // Climbs from the innermost control to the root. "deepest" is counted and the root is not, so
  // with n containers the count is n. A broken parent chain ends in the null check instead of a
  // crash.
  for (ui::Control* control = skin->root->FindByName("deepest"); control != skin->root.get(); control = control->Parent()) {
    ASSERT_NE(control, nullptr);
    ++levels;
  }
  EXPECT_EQ(levels, allowed);
  EXPECT_FALSE(ui::ParseSkin(nested(allowed + 1), error).has_value());
  EXPECT_NE(error.find("deep"), std::string::npos) << error;
}

// The nesting limit must hold even where the text is not well-formed XML, as in the first and
// third cases, whose stray quotes could hide the following tags from a careless counter.
TEST(ParseSkinTest, DeepSkinsAreRefusedHoweverTheirTagsAreSpelled) {
  auto repeated = [](std::string_view part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += part;
    return text;
  };
  const std::string cases[] = {
      // A quote in an attribute name opens no value: the elements after it still nest.
      "<Window x\"='1'>" + repeated("<b>", 350000),
      "<Window>" + repeated("<HorizontalLayout>", 9990) + repeated("</HorizontalLayout>", 9990) + "</Window>",
      "<Window\">" + repeated("<VerticalLayout\">", 5000),
  };
  for (const std::string& xml : cases) {
    // The texts run to about a megabyte (350000 times "<b>"), so only the start is traced.
    SCOPED_TRACE(xml.substr(0, 40));
    std::string error;
    EXPECT_FALSE(ui::ParseSkin(xml, error).has_value());
    // The exact message matters here: a refusal for bad syntax or for size would mean that the
    // nesting check had missed the depth.
    EXPECT_EQ(error, "skin nested too deep");
  }
}

// The enclosing Container counts towards the limit too, so kMaxSkinControls - 1 children fit. Of
// the kMaxSkinControls + 5 written, six are skipped.
TEST(ParseSkinTest, ControlsBeyondTheLimitAreSkipped) {
  std::string body = "<Container>";
  for (int i = 0; i < ui::kMaxSkinControls + 5; ++i) body += "<Control/>";
  ui::WindowSkin skin = MustParse(Wrap(body + "</Container>"));
  ASSERT_NE(skin.root, nullptr);
  EXPECT_EQ(dynamic_cast<ui::Container&>(*skin.root).Count(), static_cast<std::size_t>(ui::kMaxSkinControls - 1));
  EXPECT_TRUE(Warned(skin, "too many controls"));
  // The list of warnings has a limit of its own, so a skin full of faults cannot make it grow
  // without end.
  EXPECT_LE(skin.warnings.size(), ui::kMaxSkinWarnings);
}

// A bad window value leaves its field at the default. "40000,10" is a valid pair of integers for
// ParseSize, so its refusal shows that the window's sizes have a narrower range than int.
TEST(ParseSkinTest, WindowValuesThatDoNotParseAreWarnedAndLeftAlone) {
  ui::WindowSkin skin = MustParse(R"(<Window size="big" caption="0,0,0" mininfo="40000,10" bktrans="maybe"><Font size="0"/></Window>)");
  EXPECT_EQ(skin.size, Size{});
  EXPECT_EQ(skin.caption, Rect{});
  EXPECT_EQ(skin.minInfo, Size{});
  EXPECT_FALSE(skin.bkTrans);
  // The Font element is kept although its size is bad, with the default size in its place.
  // Dropping it would shift the indexes of the fonts after it, and controls refer to fonts by
  // index.
  ASSERT_EQ(skin.fonts.size(), 1u);
  EXPECT_EQ(skin.fonts[0].size, ui::FontSpec{}.size);
  // With no font marked default, index 0 is the default.
  EXPECT_EQ(skin.defaultFont, 0);
  // A window without any control is still a valid skin, so callers must be ready for a null root.
  EXPECT_EQ(skin.root, nullptr);
  for (const char* name : {"size", "caption", "mininfo", "bktrans", "Font"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(Warned(skin, name));
  }
}

// Reading stops at the first malformed pair but keeps those before it: a="1" b=2 c="3" yields only
// a, since 2 has no quotes and c is never reached. Quotes of the other kind inside a value are
// kept as they are, which is how an image string travels inside an attribute.
TEST(ParseAttributeListTest, PairsInOrderUntilTheFirstMalformedOne) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    std::string text;
    Pairs want;
  };
  const Case cases[] = {
      {R"(textcolor="#FF333333" font="1")", {{"textcolor", "#FF333333"}, {"font", "1"}}},
      {R"(  a = 'x y'   b="")", {{"a", "x y"}, {"b", ""}}},
      {R"(normalimage="file='a.png' source='0,0,1,1'")", {{"normalimage", "file='a.png' source='0,0,1,1'"}}},
      {"text=\"登录\"", {{"text", "登录"}}},
      {R"(a="1" b=2 c="3")", {{"a", "1"}}},
      {R"(a="1" b="2)", {{"a", "1"}}},
      {R"(="1")", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::ParseAttributeList(c.text), c.want);
  }
}

// gtest makes a new fixture for each test, so every test has its own folder with one small skin in
// it.
class LoadSkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "Skin" / "Login");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test reads it.
    std::ofstream(dir_.path() / "Skin" / "Login" / "Main.xml") << Wrap(R"(<Control name="hello"/>)");
  }
  testing_support::TempDir dir_;
};

// Skins name their files in the Windows manner, while the file system here may tell upper from
// lower case and know only '/'. The file on disk is Skin/Login/Main.xml, and each spelling has to
// lead to it.
TEST_F(LoadSkinTest, FindsTheFileWithEitherSeparatorAndAnyCase) {
  for (const char* file : {"Skin\\Login\\Main.xml", "skin/login/MAIN.XML", "./Skin//Login/main.xml"}) {
    SCOPED_TRACE(file);
    std::string error;
    std::optional<ui::WindowSkin> skin = ui::LoadSkin(dir_.path().string(), file, error);
    ASSERT_TRUE(skin.has_value()) << error;
    EXPECT_EQ(skin->root->Name(), "hello");
  }
}

TEST_F(LoadSkinTest, MissingFilesAndFoldersAreErrors) {
  // A missing file, a folder where a file is expected, and a missing folder on the way.
  for (const char* file : {"Skin\\Login\\Other.xml", "Skin\\Login", "Nowhere\\Main.xml"}) {
    SCOPED_TRACE(file);
    std::string error;
    EXPECT_FALSE(ui::LoadSkin(dir_.path().string(), file, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
