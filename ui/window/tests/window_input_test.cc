// Input through the headless backend reaches the right controls: clicks, hot tracking, focus,
// typing, the default button, option groups, tab pages, list rows and combo items.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "testing/ui_driver.h"
#include "tests/test_window.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/list.h"
#include "ui/option.h"

namespace {

using ui_window_testing::Noted;
using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
namespace driver = testing_support;

// Fixture for one window per test. Open comes first, since Get and Senders read through window_.
// Tests act through the driver, then read the controls' state and the notifications the window has
// noted since Open; the notes are not cleared between steps, so later expectations list the
// earlier events as well.
class InputTest : public ::testing::Test {
 protected:
  // A shown window built from `body`.
  TestWindow& Open(const std::string& body) {
    window_ = std::make_unique<TestWindow>(SkinWith(body, "size=\"400,300\""));
    // An ASSERT would return without a value, which a function answering a reference cannot do,
    // hence EXPECT.
    EXPECT_TRUE(window_->Create(nullptr, "input", ui::style::kPopup, 0));
    window_->Show();
    driver::RunUntilIdle();
    return *window_;
  }
  template <class T>
  T& Get(const char* name) {
    // The type counts as well as the name. A missing control is reported by name, which tells
    // apart the many lookups of one test.
    T* control = window_->Find<T>(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }
  // The senders of the notifications of `type`, in order.
  std::vector<std::string> Senders(const std::string& type) const {
    std::vector<std::string> senders;
    // Keeps one type, so the order between different types is lost; the focus test walks the notes
    // itself for that reason.
    for (const Noted& n : window_->Notes(type)) senders.push_back(n.sender);
    return senders;
  }

  // Owns the window for the length of the test; the references handed out by Open and Get are good
  // until it is replaced or the fixture goes.
  std::unique_ptr<TestWindow> window_;
};

using Names = std::vector<std::string>;

TEST_F(InputTest, AClickReachesOnlyTheEnabledButtonUnderThePointer) {
  Open("<HorizontalLayout height=\"40\"><Button name=\"ok\" text=\"OK\" width=\"80\"/>"
       "<Button name=\"off\" text=\"Off\" width=\"80\" enabled=\"false\"/><Button name=\"other\" width=\"80\"/>"
       "</HorizontalLayout>");
  ASSERT_TRUE(driver::Click(Get<ui::Button>("ok")));
  // The driver's answer is left unchecked here; the list of senders shows whether the disabled
  // button reacted.
  driver::Click(Get<ui::Button>("off"));
  EXPECT_EQ(Senders("click"), (Names{"ok"}));
  EXPECT_FALSE(Get<ui::Button>("ok").IsPushed()) << "released";

  // The button pressed gets the release wherever it happens, and a release away is no click.
  const ui::Rect ok = Get<ui::Button>("ok").Position();
  const ui::Rect other = Get<ui::Button>("other").Position();
  // Pressed 5 pixels inside one button and released 5 pixels inside its neighbour, which is
  // enabled too, so a click wrongly given to either would show in the list.
  ASSERT_TRUE(driver::Drag(*window_, {ok.left + 5, ok.top + 5}, {other.left + 5, other.top + 5}));
  EXPECT_FALSE(Get<ui::Button>("ok").IsPushed());
  // The list still holds the click from the start of the test, so one entry means that the drag
  // added none.
  EXPECT_EQ(Senders("click"), (Names{"ok"}));
}

TEST_F(InputTest, HoverMakesAControlHotUntilThePointerLeavesIt) {
  Open("<HorizontalLayout height=\"40\"><Button name=\"ok\" width=\"80\"/><Button name=\"other\" width=\"80\"/>"
       "</HorizontalLayout>");
  ui::Button& ok = Get<ui::Button>("ok");
  ASSERT_TRUE(driver::Hover(ok));
  // The hot state is read once as property text and once through IsHot, so both ways of asking are
  // covered.
  EXPECT_EQ(driver::Property(ok, "hot"), "true");
  ASSERT_TRUE(driver::Hover(Get<ui::Button>("other")));
  EXPECT_EQ(driver::Property(ok, "hot"), "false");
  EXPECT_TRUE(Get<ui::Button>("other").IsHot());
}

TEST_F(InputTest, FocusFollowsPressesWithKillFocusBeforeSetFocus) {
  TestWindow& window = Open("<HorizontalLayout height=\"40\"><Edit name=\"first\" width=\"120\"/>"
                            "<Edit name=\"second\" width=\"120\"/><Label name=\"plain\" width=\"80\"/>"
                            "</HorizontalLayout>");
  ASSERT_TRUE(driver::Click(Get<ui::Edit>("first")));
  ASSERT_TRUE(driver::Click(Get<ui::Edit>("second")));
  EXPECT_EQ(window.Focus(), &Get<ui::Edit>("second"));
  EXPECT_TRUE(Get<ui::Edit>("second").IsFocused());
  EXPECT_FALSE(Get<ui::Edit>("first").IsFocused());
  // A label does not take the focus, yet pressing it takes the focus from the edit, so the window
  // ends with no focused control.
  ASSERT_TRUE(driver::Click(Get<ui::Label>("plain")));
  EXPECT_EQ(window.Focus(), nullptr);

  Names sequence;
  // Goes through all notes in the order they arrived, because the order between the two types is
  // the point here.
  for (const Noted& n : window.notes) {
    if (n.type == "setfocus" || n.type == "killfocus") sequence.push_back(n.type + " " + n.sender);
  }
  // The first click has nothing to take the focus from and adds one entry, the second adds a kill
  // and a set, and the label's click adds a lone kill: 1 + 2 + 1 = 4.
  EXPECT_EQ(sequence, (Names{"setfocus first", "killfocus first", "setfocus second", "killfocus second"}));
}

TEST_F(InputTest, TypedTextGoesToTheFocusedEditOnly) {
  TestWindow& window = Open("<HorizontalLayout height=\"40\"><Edit name=\"first\" width=\"120\"/>"
                            "<Edit name=\"second\" width=\"120\"/></HorizontalLayout>");
  ASSERT_TRUE(driver::Click(Get<ui::Edit>("second")));
  // The text goes to the window, not to a control, so the window has to route it by focus. It
  // mixes one-byte and three-byte UTF-8 characters, which must come back whole.
  ASSERT_TRUE(driver::TypeText(window, "ab登录"));
  EXPECT_EQ(Get<ui::Edit>("second").Text(), "ab登录");
  EXPECT_EQ(Get<ui::Edit>("first").Text(), "");
  // Stops the test before back() would be called on an empty list.
  ASSERT_FALSE(Senders("textchanged").empty());
  EXPECT_EQ(Senders("textchanged").back(), "second");
}

TEST_F(InputTest, EnterInAnEditClicksItsDefaultButton) {
  TestWindow& window = Open("<HorizontalLayout height=\"40\"><Edit name=\"account\" width=\"120\"/>"
                            "<Button name=\"login\" width=\"80\"/></HorizontalLayout>");
  // Setting the default button does not give the edit the focus, so the first Enter finds nobody
  // to act on it and the second, after the click, does.
  Get<ui::Edit>("account").SetDefaultButton(&Get<ui::Button>("login"));
  ASSERT_TRUE(driver::PressKey(window, ui::kKeyEnter));
  EXPECT_TRUE(Senders("click").empty()) << "no edit has the focus yet";
  ASSERT_TRUE(driver::Click(Get<ui::Edit>("account")));
  ASSERT_TRUE(driver::PressKey(window, ui::kKeyEnter));
  EXPECT_EQ(Senders("click"), (Names{"login"}));
}

TEST_F(InputTest, ClicksSelectOneOptionOfAGroup) {
  Open("<HorizontalLayout height=\"40\"><Option name=\"red\" group=\"colour\" width=\"80\" selected=\"true\"/>"
       "<Option name=\"green\" group=\"colour\" width=\"80\"/><Option name=\"blue\" group=\"colour\" width=\"80\"/>"
       "</HorizontalLayout>");
  // One row is a click and the option that must be selected after it; the others of the group must
  // then be unselected.
  struct Step {
    const char* click;
    const char* selected;
  };
  // Starts from red, chosen in the skin. The second click on blue checks that clicking the
  // selected option leaves it selected, and the last returns to an option that was deselected
  // before.
  for (const Step& step : {Step{"green", "green"}, Step{"blue", "blue"}, Step{"blue", "blue"}, Step{"red", "red"}}) {
    SCOPED_TRACE(step.click);
    ASSERT_TRUE(driver::Click(Get<ui::Option>(step.click)));
    for (const char* name : {"red", "green", "blue"}) {
      EXPECT_EQ(Get<ui::Option>(name).Selected(), std::string(name) == step.selected) << name;
    }
  }
  // A click is reported even where the selection stays, so blue appears twice.
  EXPECT_EQ(Senders("click"), (Names{"green", "blue", "blue", "red"}));
}

TEST_F(InputTest, ATabSwitchedFromANotificationShowsItsPageToThePointer) {
  TestWindow& window = Open(
      "<HorizontalLayout height=\"30\"><Option name=\"tab1\" group=\"tabs\" selected=\"true\" width=\"60\"/>"
      "<Option name=\"tab2\" group=\"tabs\" width=\"60\"/></HorizontalLayout>"
      "<TabLayout name=\"pages\"><VerticalLayout><Button name=\"onfirst\" height=\"30\"/></VerticalLayout>"
      "<VerticalLayout><Button name=\"onsecond\" height=\"30\"/></VerticalLayout></TabLayout>");
  // The page is switched from inside the notification, while the click on the tab is still being
  // handled. That is how a window's own code would do it, and the next clicks show whether the
  // tree is consistent afterwards.
  window.onNotify = [&](const ui::Notification& n) {
    if (n.type == "selectchanged" && n.sender->Name() == "tab2") Get<ui::TabLayout>("pages").SelectItem(1);
  };
  // Proves that the first page takes clicks while it is showing, so that the refusal further down
  // means something.
  ASSERT_TRUE(driver::Click(Get<ui::Button>("onfirst")));
  ASSERT_TRUE(driver::Click(Get<ui::Option>("tab2")));
  EXPECT_EQ(driver::Property(Get<ui::TabLayout>("pages"), "cursel"), "1");
  EXPECT_FALSE(driver::Click(Get<ui::Button>("onfirst"))) << "the hidden page takes no clicks";
  EXPECT_TRUE(driver::Click(Get<ui::Button>("onsecond")));
  // An option reports its click as well as its selection, so tab2 stands between the two buttons;
  // the refused click on onfirst leaves no second entry.
  EXPECT_EQ(Senders("click"), (Names{"onfirst", "tab2", "onsecond"}));
}

TEST_F(InputTest, ClickingListRowsSelectsThemScrollingWhenNeeded) {
  std::string rows;
  for (int i = 0; i < 10; ++i) rows += "<ListLabelElement text=\"row " + std::to_string(i) + "\"/>";
  Open("<List name=\"nodes\" height=\"100\" vscrollbar=\"true\"><ListHeader height=\"20\">"
       "<ListHeaderItem text=\"Node\" width=\"200\"/></ListHeader>" + rows + "</List><Label/>");
  ui::List& list = Get<ui::List>("nodes");
  // Goes down the list and then back to the top. The header takes 20 of the 100 pixels, leaving 80
  // for ten rows, so the view may have to scroll in either direction before a row can be clicked.
  for (int index : {2, 8, 0}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(driver::SelectListItem(list, index));
    EXPECT_EQ(list.CurSel(), index);
    // Checked before back() is used on the notes. The latest note is the one compared, since those
    // of earlier rounds stay in the list.
    ASSERT_FALSE(window_->Notes("itemselect").empty());
    EXPECT_EQ(window_->Notes("itemselect").back().sender, "nodes");
    // The notification carries the chosen row in wParam and names the list, not the row, as its
    // sender.
    EXPECT_EQ(window_->Notes("itemselect").back().wParam, static_cast<std::uintptr_t>(index));
  }
}

TEST_F(InputTest, AComboOpensSelectsAndClosesThroughClicks) {
  TestWindow& window = Open(
      "<HorizontalLayout height=\"24\"><Combo name=\"mode\" width=\"150\"><ListLabelElement text=\"auto\"/>"
      "<ListLabelElement text=\"manual\"/><ListLabelElement text=\"off\"/></Combo>"
      "<Button name=\"beside\" width=\"80\"/></HorizontalLayout><Label name=\"below\"/>");
  ui::Combo& combo = Get<ui::Combo>("mode");
  // The driver goes through the whole sequence of opening, choosing and closing, so the combo must
  // be closed again and the window must have let go of its overlay.
  ASSERT_TRUE(driver::SelectComboItem(combo, 1));
  EXPECT_EQ(combo.CurSel(), 1);
  EXPECT_FALSE(combo.IsOpen());
  EXPECT_EQ(window.Overlay(), nullptr);
  // One choice gives one notification; opening and closing the list add none of their own.
  ASSERT_EQ(window.Notes("itemselect").size(), 1u);
  EXPECT_EQ(window.Notes("itemselect")[0].sender, "mode");

  ASSERT_TRUE(driver::Click(combo));
  ASSERT_TRUE(combo.IsOpen());
  // While its list is open the combo is the window's overlay, which is what lets it take a press
  // meant for the button beside it.
  EXPECT_EQ(window.Overlay(), &combo);
  ASSERT_TRUE(driver::Click(Get<ui::Button>("beside")));
  EXPECT_FALSE(combo.IsOpen()) << "a press outside the open list closes it";
  // The list of clicks covers the whole test, so this also says that choosing an item and opening
  // the combo are not reported as clicks.
  EXPECT_TRUE(Senders("click").empty()) << "and reaches nothing below";
  EXPECT_EQ(combo.CurSel(), 1);
}

}  // namespace
