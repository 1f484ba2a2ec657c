/*
 * Exercises Edit with typed text, keys, clicks and painting. Caret, selection and length limit are
 * counted in bytes, while editing must respect whole characters, so many tests mix one-byte and
 * two-byte characters. Typed text arrives as Char events and editing keys as KeyDown events, both
 * through the fixture's helpers, and the fake host records focus and notifications.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/tests/control_tree.h"
#include "tests/support/recording_painter.h"
#include "ui/button.h"
#include "ui/edit.h"

namespace {

using ui::Edit;
using ui::EventKind;
using ui_testing::ControlTree;

// Literals are GBK: every Chinese character below is two bytes.
class EditTest : public ::testing::Test {
 protected:
  EditTest() {
    edit_ = tree_.Add<Edit>();
    edit_->SetFixedHeight(30);
    tree_.Layout();
  }

  void Type(const std::string& text) { edit_->HandleEvent(ui_testing::Typed(text)); }
  void Key(int key, std::uint32_t modifiers = 0) {
    edit_->HandleEvent(ui_testing::KeyDown(key, modifiers));
  }
  int TextChangedCount() const {
    int count = 0;
    for (const ui::Notification& n : tree_.host.notifications) count += n.type == "textchanged" && n.sender == edit_;
    return count;
  }

  ControlTree tree_;
  Edit* edit_;
};

TEST_F(EditTest, TypingInsertsAtTheCaret) {
  edit_->SetText("ac");
  edit_->SetSelection(1, 1);
  Type("b");
  EXPECT_EQ(edit_->Text(), "abc");
  EXPECT_EQ(edit_->CaretPosition(), 2u);
  Type("登");
  EXPECT_EQ(edit_->Text(), "ab登c");
  EXPECT_EQ(edit_->CaretPosition(), 4u);
}

TEST_F(EditTest, KeysNeverSplitDoubleByteCharacters) {
  const std::string text = "a登b录";  // bytes: a | 登 登 | b | 录 录
  edit_->SetText(text);
  struct Step {
    const char* what;
    int key;
    std::uint32_t modifiers;
    std::string textAfter;
    std::size_t caretAfter;
    std::size_t anchorAfter;
  };
  // A running script: each step starts from the text and caret the one before it left. The first
  // Left lands on 4 because SetText puts the caret at the end, byte 6. Backspace at 3 removes
  // bytes 1 and 2 together and leaves the caret at 1. Shift+End moves the caret to 3 while the
  // anchor stays at 1, so Delete takes the whole character.
  const Step steps[] = {
      {"left over 录", ui::kKeyLeft, 0, text, 4, 4},
      {"left over b", ui::kKeyLeft, 0, text, 3, 3},
      {"left over 登", ui::kKeyLeft, 0, text, 1, 1},
      {"right over 登", ui::kKeyRight, 0, text, 3, 3},
      {"backspace 登", ui::kKeyBack, 0, "ab录", 1, 1},
      {"delete b", ui::kKeyDelete, 0, "a录", 1, 1},
      {"shift+end", ui::kKeyEnd, ui::kModShift, "a录", 3, 1},
      {"delete the selection", ui::kKeyDelete, 0, "a", 1, 1},
      {"backspace a", ui::kKeyBack, 0, "", 0, 0},
      {"backspace on empty", ui::kKeyBack, 0, "", 0, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Key(step.key, step.modifiers);
    EXPECT_EQ(edit_->Text(), step.textAfter);
    EXPECT_EQ(edit_->CaretPosition(), step.caretAfter);
    // Start and end are reported in ascending order whichever way the selection was made, hence
    // min and max.
    EXPECT_EQ(edit_->SelectionStart(), std::min(step.caretAfter, step.anchorAfter));
    EXPECT_EQ(edit_->SelectionEnd(), std::max(step.caretAfter, step.anchorAfter));
  }
}

TEST_F(EditTest, PositionsInsideACharacterMoveToItsStart) {
  edit_->SetText("a登b");
  // Byte 2 is the second half of the character that starts at 1, so it moves back to 1. 99 lies
  // past the end and becomes 4, the length in bytes.
  edit_->SetSelection(2, 99);
  EXPECT_EQ(edit_->SelectionStart(), 1u);
  EXPECT_EQ(edit_->SelectionEnd(), 4u);
  EXPECT_EQ(edit_->CaretPosition(), 4u);
}

TEST_F(EditTest, TypingReplacesTheSelection) {
  struct Case {
    std::string text;
    std::size_t anchor;
    std::size_t caret;
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {"a登b", 1, 3, "x", "axb"},
      {"a登b", 4, 0, "录", "录"},
      {"abc", 3, 1, "登录", "a登录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    edit_->SetText(c.text);
    edit_->SetSelection(c.anchor, c.caret);
    Type(c.typed);
    EXPECT_EQ(edit_->Text(), c.expected);
    // The caret ends after the typed bytes, counted from the lower end of the selection. In the
    // last row it was made backwards, from 3 to 1, so the caret lands at 1 + 4 = 5.
    EXPECT_EQ(edit_->CaretPosition(), std::min(c.anchor, c.caret) + c.typed.size());
  }
}

TEST_F(EditTest, ControlASelectsAllAndTypingReplacesIt) {
  edit_->SetText("登录abc");
  edit_->SetSelection(2, 2);
  Key('A', ui::kModControl);
  EXPECT_EQ(edit_->SelectionStart(), 0u);
  EXPECT_EQ(edit_->SelectionEnd(), edit_->Text().size());
  Type("z");
  EXPECT_EQ(edit_->Text(), "z");
}

TEST_F(EditTest, MaxCharCutsAtACharacterBoundary) {
  struct Case {
    int maxChar;
    std::string typed;
    std::string expected;
  };
  // The limit is in bytes, and a character that does not fit whole is left out. With 4, abc uses
  // three bytes and the one left over cannot hold half a character. A limit of 0 allows no text;
  // it does not mean unlimited.
  const Case cases[] = {
      {5, "abc登登", "abc登"},
      {4, "abc登", "abc"},
      {3, "登登", "登"},
      {0, "a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " max " + std::to_string(c.maxChar));
    edit_->SetText("");
    ASSERT_TRUE(edit_->SetMaxChar(c.maxChar));
    Type(c.typed);
    EXPECT_EQ(edit_->Text(), c.expected);
    Type("录");
    EXPECT_EQ(edit_->Text(), c.expected) << "no room for a double-byte character";
  }
  edit_->SetMaxChar(255);
  edit_->SetText("登登登");
  // A lower limit cuts text already present: six bytes become four, not five. SetText below obeys
  // the limit too, and the refused limits leave 5 in place.
  ASSERT_TRUE(edit_->SetMaxChar(5));
  EXPECT_EQ(edit_->Text(), "登登");
  edit_->SetText("abcd登");
  EXPECT_EQ(edit_->Text(), "abcd");
  EXPECT_FALSE(edit_->SetMaxChar(-1));
  EXPECT_FALSE(edit_->SetMaxChar(Edit::kMaxCharLimit + 1));
  EXPECT_EQ(edit_->MaxChar(), 5);
}

TEST_F(EditTest, ControlCharactersAndBrokenBytesAreNotTyped) {
  // The explicit length 4 counts a and three control bytes. Keeping b in its own literal stops it
  // from being read as another hex digit of the escape before it. The byte 0x08 does not erase the
  // a, since backspace works as a key and not as typed text.
  Type(std::string("a\x08\x01\x7F", 4) + "b" + std::string("\xB5", 1));  // last: a lead byte without its trail
  EXPECT_EQ(edit_->Text(), "ab");
}

TEST_F(EditTest, TextChangedIsPostedForTypingOnly) {
  edit_->SetText("abc");
  EXPECT_EQ(TextChangedCount(), 0);
  Key(ui::kKeyLeft);
  Key(ui::kKeyHome);
  Key(ui::kKeyBack);  // nothing before the caret
  EXPECT_EQ(TextChangedCount(), 0);
  // From caret 0 the text becomes xabc, then xbc, then xb after End and Backspace: three real
  // changes, three notifications.
  Type("x");
  Key(ui::kKeyDelete);
  Key(ui::kKeyEnd);
  Key(ui::kKeyBack);
  EXPECT_EQ(TextChangedCount(), 3);
  EXPECT_EQ(edit_->Text(), "xb");
}

TEST_F(EditTest, ReadOnlyRefusesEditingButMovesTheCaret) {
  edit_->SetText("abc");
  edit_->SetReadOnly(true);
  Type("x");
  // The caret is at the end here and at the start for Delete, so both keys would have had a
  // character to remove.
  Key(ui::kKeyBack);
  Key(ui::kKeyHome);
  Key(ui::kKeyDelete);
  EXPECT_EQ(edit_->Text(), "abc");
  EXPECT_EQ(edit_->CaretPosition(), 0u);
  EXPECT_EQ(TextChangedCount(), 0);
}

TEST_F(EditTest, EnterClicksTheDefaultButtonWhileItIsInTheTree) {
  auto* button = tree_.Add<ui::Button>();
  edit_->SetDefaultButton(button);
  Key(ui::kKeyEnter);
  ASSERT_EQ(tree_.host.Types(), std::vector<std::string>{"click"});
  EXPECT_EQ(tree_.host.notifications[0].sender, button);

  tree_.host.notifications.clear();
  // The test does not clear the default button after removing it, yet Enter must no longer click
  // it.
  ASSERT_TRUE(tree_.Root().Remove(button));
  Key(ui::kKeyEnter);
  EXPECT_TRUE(tree_.host.notifications.empty());
}

TEST_F(EditTest, ClickFocusesAndPutsTheCaretAtTheNearestBoundary) {
  // The fake host measures 7 pixels per byte: "登录" has boundaries at 0, 14 and 28 px.
  struct Case {
    std::string text;
    int x;
    std::size_t caret;
  };
  // Pixel 11 is 4 from boundary 7 and 3 from 14, so the caret goes to byte 2, while pixel 10 is
  // nearer to 7 and gives 1. For the two-byte text, 8 is nearer to 14 than to 0 and gives 2. 300
  // is past the end and gives 4.
  const Case cases[] = {
      {"abcd", 15, 2}, {"abcd", 11, 2}, {"abcd", 10, 1}, {"登录", 6, 0}, {"登录", 8, 2}, {"登录", 300, 4},
  };
  ui::Rect area = edit_->Position();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.x));
    tree_.host.SetFocus(nullptr);
    edit_->SetText(c.text);
    ControlTree::Click(*edit_, {area.left + c.x, area.top + 5});
    EXPECT_EQ(tree_.host.focus, edit_);
    EXPECT_EQ(edit_->CaretPosition(), c.caret);
  }
}

TEST_F(EditTest, PasswordPaintsOneStarPerCharacter) {
  edit_->SetPassword(true);
  edit_->SetText("a登b录");
  ui_testing::RecordingPainter painter;
  edit_->Paint(painter);
  std::vector<ui_testing::PaintCall> texts = painter.Calls("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "****");
  EXPECT_TRUE(painter.Calls("richtext").empty());
}

TEST_F(EditTest, FocusedEditPaintsItsFocusedImageAndCaret) {
  ASSERT_TRUE(edit_->SetNormalImage("edit.png"));
  ASSERT_TRUE(edit_->SetFocusedImage("edit_focus.png"));
  edit_->SetText("ab");
  ui::Rect area = edit_->Position();
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    tree_.host.SetFocus(focused ? edit_ : nullptr);
    ui_testing::RecordingPainter painter;
    edit_->Paint(painter);
    std::vector<ui_testing::PaintCall> images = painter.Calls("image");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].text, focused ? "edit_focus.png" : "edit.png");
    // The caret is a one-pixel bar after the second character.
    bool caret = false;
    for (const ui_testing::PaintCall& fill : painter.Calls("fill")) {
      // Two bytes at 7 pixels each put the caret 14 pixels from the left edge.
      caret |= fill.rect.width() == 1 && fill.rect.left == area.left + 14;
    }
    EXPECT_EQ(caret, focused);
  }
}

}  // namespace

namespace {

// The login window's fields show the grey hints "账号" and "密码" while empty.
TEST_F(EditTest, ThePromptTextShowsInItsColourOnlyWhileTheFieldIsEmpty) {
  ASSERT_TRUE(edit_->SetAttribute("prompttext", "密码"));
  ASSERT_TRUE(edit_->SetAttribute("prompttextcolor", "#FFB0B0B0"));
  edit_->SetPassword(true);
  auto texts = [&] {
    ui_testing::RecordingPainter painter;
    edit_->Paint(painter);
    return painter.Calls("text");
  };
  std::vector<ui_testing::PaintCall> empty = texts();
  ASSERT_EQ(empty.size(), 1u);
  // The hint is painted as written even with password on; real text turns into stars.
  EXPECT_EQ(empty[0].text, "密码");
  EXPECT_EQ(empty[0].color, 0xFFB0B0B0u);
  EXPECT_EQ(edit_->Text(), "") << "the hint is no text";

  Type("ab");
  std::vector<ui_testing::PaintCall> typed = texts();
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].text, "**");
  edit_->SetText("");
  EXPECT_EQ(texts().at(0).text, "密码");
}

}  // namespace
