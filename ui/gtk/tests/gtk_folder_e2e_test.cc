// The desktop's folder picker over a skinned window, answered the way a person answers it:
// a path typed into it and confirmed, or the picker cancelled.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/xvfb_fixture.h"

namespace {

using namespace gtk_testing;

const std::string kPickerTitle = Utf8(u8"请选择安装目录");

class FolderPickerTest : public XvfbTest {
 protected:
  // Starts the window that opens the picker and waits until the picker is on the screen with
  // the keyboard's focus.
  void OpenPicker() {
    ASSERT_NO_FATAL_FAILURE(StartWindow(Skin("", "<VerticalLayout bkcolor=\"#FF2060C0\"/>\n"), {"folder"}));
    ASSERT_TRUE(PollUntil([&] {
      return RunToEnd({xdotool_, "search", "--onlyvisible", "--name", kPickerTitle, "windowfocus", "--sync"},
                      OnDisplay()) == 0;
    })) << "no picker titled " << kPickerTitle << " showed";
  }

  // The window's one answer; it closes by itself after it.
  std::string Answer() {
    std::string answer;
    EXPECT_TRUE(PollUntil([&] {
      answer = LastLineStartingWith(Report(), "folder ");
      return !answer.empty();
    })) << "the picker never answered";
    if (!answer.empty()) {
      EXPECT_TRUE(WindowProgramEnds()) << "the window did not close after the picker's answer";
    }
    return answer;
  }
};

TEST_F(FolderPickerTest, APathTypedAndConfirmedIsTheAnswer) {
  const std::filesystem::path chosen = folder_.path() / "Games" / Utf8(u8"联机");
  std::filesystem::create_directories(chosen);
  ASSERT_NO_FATAL_FAILURE(OpenPicker());
  // Ctrl+L opens the picker's location field.
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "ctrl+l"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"type", "--delay", "20", chosen.string() + "/"}));
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Return"}));
  EXPECT_EQ(Answer(), "folder " + chosen.string());
}

TEST_F(FolderPickerTest, ACancelledPickerAnswersNothing) {
  ASSERT_NO_FATAL_FAILURE(OpenPicker());
  ASSERT_NO_FATAL_FAILURE(Xdotool({"key", "Escape"}));
  EXPECT_EQ(Answer(), "folder cancelled");
}

}  // namespace
