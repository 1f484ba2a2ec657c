// What a window class sees, and in which order: an option's click before its state changes,
// one "selectchanged" per group change, selections made from code without notifications, and
// disabled containers that keep every input from what they hold.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/list.h"
#include "ui/option.h"

namespace {

using ui_window_testing::Noted;
using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
using ui_window_testing::Utf8;
namespace driver = testing_support;
using Names = std::vector<std::string>;

std::unique_ptr<TestWindow> Open(const std::string& body) {
  auto window = std::make_unique<TestWindow>(SkinWith(body, "size=\"400,300\""));
  EXPECT_TRUE(window->Create(nullptr, "order", ui::style::kPopup, 0));
  window->Show();
  driver::RunUntilIdle();
  window->notes.clear();
  return window;
}

// "type sender" of every notification but the window's own.
Names Sequence(const TestWindow& window) {
  Names seen;
  for (const Noted& n : window.notes) {
    if (n.type != "windowinit" && n.type != "setfocus" && n.type != "killfocus") seen.push_back(n.type + " " + n.sender);
  }
  return seen;
}

// The installer's agreement check box: its click handler reads the state before the change
// (a click that clears it disables "install").
TEST(OptionClickTest, TheClickHandlerReadsTheStateFromBeforeTheClick) {
  auto window = Open(Utf8(u8"<Option name=\"grant\" text=\"同意\" height=\"30\" selected=\"true\"/>"));
  auto* grant = window->Find<ui::Option>("grant");
  ASSERT_NE(grant, nullptr);
  std::vector<bool> seenByClick;
  window->onNotify = [&](const ui::Notification& n) {
    if (n.type == "click") seenByClick.push_back(grant->Selected());
  };
  ASSERT_TRUE(driver::Click(*grant));
  EXPECT_FALSE(grant->Selected());
  ASSERT_TRUE(driver::Click(*grant));
  EXPECT_TRUE(grant->Selected());
  EXPECT_EQ(seenByClick, (std::vector<bool>{true, false}));
  EXPECT_EQ(Sequence(*window), (Names{"click grant", "selectchanged grant", "click grant", "selectchanged grant"}));
}

// The login window's remember box follows a flag of the window: its click handler sets the
// option to the flag's new value, even where the option already shows it (a remembered
// account whose box was unchecked), and the click then changes nothing more.
TEST(OptionClickTest, AHandlerThatSetsTheStateHasTheLastWord) {
  const struct {
    bool shownBefore;
    bool setByHandler;
  } cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shownBefore) + " -> " + std::to_string(c.setByHandler));
    auto window = Open("<Option name=\"zhanghao\" height=\"30\"/>");
    auto* box = window->Find<ui::Option>("zhanghao");
    box->Selected(c.shownBefore);
    driver::RunUntilIdle();
    window->notes.clear();
    window->onNotify = [&](const ui::Notification& n) {
      if (n.type == "click") box->Selected(c.setByHandler);
    };
    ASSERT_TRUE(driver::Click(*box));
    EXPECT_EQ(box->Selected(), c.setByHandler);
    EXPECT_EQ(window->Notes("selectchanged").size(), c.shownBefore != c.setByHandler ? 1u : 0u);
  }
}

// The game library's category options: the receiver refills its list once per change.
TEST(OptionClickTest, OnlyTheNewlySelectedMemberOfAGroupPostsSelectChanged) {
  auto window = Open(Utf8(
      u8"<HorizontalLayout height=\"30\">"
      u8"<Option name=\"热门游戏\" group=\"cat\" selected=\"true\" width=\"80\"/>"
      u8"<Option name=\"网络游戏\" group=\"cat\" width=\"80\"/>"
      u8"<Option name=\"单机游戏\" group=\"cat\" width=\"80\"/></HorizontalLayout>"));
  ASSERT_TRUE(driver::Click(*window->Find<ui::Option>("网络游戏")));
  ASSERT_TRUE(driver::Click(*window->Find<ui::Option>("网络游戏")));  // already selected: no change
  window->Find<ui::Option>("单机游戏")->Selected(true);
  driver::RunUntilIdle();
  EXPECT_EQ(Sequence(*window), (Names{"click 网络游戏", "selectchanged 网络游戏", "click 网络游戏",
                                      "selectchanged 单机游戏"}));
  EXPECT_FALSE(window->Find<ui::Option>("热门游戏")->Selected());
  EXPECT_FALSE(window->Find<ui::Option>("网络游戏")->Selected());
}

// The drawer's two node lists: the list builder selects the first row without telling, and
// the user's pick in one list moves the other list's selection to its last row silently.
TEST(ListSelectionTest, SelectionsFromCodeCanStaySilentAndARowPressClicksBeforeItSelects) {
  std::string rows;
  for (int i = 0; i < 3; ++i) rows += "<ListLabelElement name=\"row" + std::to_string(i) + "\" text=\"node\"/>";
  auto window = Open("<List name=\"VIPlist1\" height=\"100\">" + rows + "</List><List name=\"VIPlist2\" height=\"100\">" +
                     rows + "</List>");
  auto* first = window->Find<ui::List>("VIPlist1");
  auto* second = window->Find<ui::List>("VIPlist2");
  ASSERT_TRUE(first->SelectItem(0, false));
  driver::RunUntilIdle();
  EXPECT_TRUE(window->notes.empty()) << "a silent selection posts nothing";
  EXPECT_EQ(first->CurSel(), 0);

  window->onNotify = [&](const ui::Notification& n) {
    if (n.type != "itemselect") return;
    ui::List* other = n.sender == first ? second : first;
    other->SelectItem(static_cast<int>(other->Count()) - 1, false);
  };
  ASSERT_TRUE(driver::SelectListItem(*second, 1));
  EXPECT_EQ(second->CurSel(), 1);
  EXPECT_EQ(first->CurSel(), 2);
  EXPECT_EQ(Sequence(*window), (Names{"itemclick row1", "itemselect VIPlist2", "click row1"}));
  ASSERT_EQ(window->Notes("itemselect").size(), 1u);
  EXPECT_EQ(window->Notes("itemselect")[0].wParam, 1u);
}

TEST(ListSelectionTest, AComboSelectedFromCodeShowsTheItemWithoutTelling) {
  auto window = Open(
      "<Combo name=\"accounts\" height=\"30\"><ListLabelElement text=\"alice\"/><ListLabelElement text=\"bob\"/>"
      "</Combo>");
  auto* combo = window->Find<ui::Combo>("accounts");
  ASSERT_TRUE(combo->SelectItem(1, false));
  driver::RunUntilIdle();
  EXPECT_EQ(combo->Text(), "bob");
  EXPECT_TRUE(window->notes.empty());
  ASSERT_TRUE(combo->SelectItem(0));
  driver::RunUntilIdle();
  EXPECT_EQ(Sequence(*window), (Names{"itemselect accounts"}));
}

// While a repair box is up the main panel's root layout is disabled (and its mouse input
// off): nothing inside reacts to the pointer or the keyboard.
TEST(DisabledContainerTest, KeepsClicksAndKeysFromEverythingInside) {
  const struct {
    const char* what;
    const char* attributes;
  } cases[] = {
      {"disabled", "enabled=\"false\""},
      {"disabled, mouse off", "enabled=\"false\" mouse=\"false\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = Open(Utf8(
        u8"<VerticalLayout name=\"窗口1\"><HorizontalLayout height=\"40\">"
        u8"<Button name=\"修复LSP\" width=\"100\"/><Edit name=\"field\" width=\"100\"/>"
        u8"<Option name=\"check\" width=\"60\"/></HorizontalLayout></VerticalLayout>"));
    auto* panel = window->Find<ui::Control>("窗口1");
    auto* button = window->Find<ui::Button>("修复LSP");
    auto* edit = window->Find<ui::Edit>("field");
    auto* check = window->Find<ui::Option>("check");
    edit->SetDefaultButton(button);
    ASSERT_TRUE(driver::Click(*edit));
    for (const auto& [name, value] : ui::ParseAttributeList(c.attributes)) panel->SetAttribute(name, value);
    driver::RunUntilIdle();
    window->notes.clear();

    const ui::Rect place = button->Position();
    driver::ClickAt(*window, {place.left + 5, place.top + 5});
    driver::ClickAt(*window, {check->Position().left + 5, check->Position().top + 5});
    driver::TypeText(*window, "abc");
    driver::PressKey(*window, ui::kKeyEnter);
    check->Activate();
    driver::RunUntilIdle();
    EXPECT_EQ(Sequence(*window), Names{});
    EXPECT_EQ(edit->Text(), "");
    EXPECT_FALSE(check->Selected());

    panel->SetEnabled(true);
    panel->SetMouseEnabled(true);
    ASSERT_TRUE(driver::Click(*button));
    EXPECT_EQ(Sequence(*window), (Names{"click 修复LSP"}));
  }
}

}  // namespace
