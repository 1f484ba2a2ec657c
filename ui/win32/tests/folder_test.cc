// The system's folder picker under Wine: it shows the title it is given (Chinese), and its
// answer, a chosen folder or a cancel, comes back once as ANSI.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ansi.h"
#include "tests/screen.h"
#include "win32/win32_folder.h"

namespace {

using namespace win32_testing;

// 请选择安装目录 in GBK.
const std::string kTitle = "\xC7\xEB\xD1\xA1\xD4\xF1\xB0\xB2\xD7\xB0\xC4\xBF\xC2\xBC";

// What the picker's callback leaves for the waiting test, guarded by the mutex. The count is
// needed because an empty `folder` looks the same before an answer and after a cancel.
struct Answer {
  std::mutex mutex;
  int answers = 0;
  std::optional<std::string> folder;
};

// EnumWindows callback: TRUE goes on to the next window, FALSE stops at the match, whose handle
// goes through `found`.
BOOL CALLBACK TakeDialog(HWND hwnd, LPARAM found) {
  wchar_t name[16] = {};
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  // Dialogs of other programs on the same desktop must not be taken for the picker.
  if (process != GetCurrentProcessId() || !IsWindowVisible(hwnd)) return TRUE;
  GetClassNameW(hwnd, name, 16);
  // The window class of the system's standard dialogs.
  if (std::wstring(name) != L"#32770") return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

// The picker's dialog of this process, once it shows.
HWND FindPicker() {
  HWND found = nullptr;
  EnumWindows(TakeDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct TextSearch {
  const std::u16string* text;
  bool found = false;
};

// Compares a child's whole text, of which at most 63 characters are read, and ends the enumeration
// on a match.
BOOL CALLBACK CompareText(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<TextSearch*>(data);
  wchar_t shown[64] = {};
  GetWindowTextW(child, shown, 64);
  if (std::u16string(reinterpret_cast<const char16_t*>(shown)) == *search.text) search.found = true;
  return !search.found;
}

// True when a control of `dialog` shows `text`.
bool ShowsText(HWND dialog, const std::u16string& text) {
  TextSearch search{&text};
  EnumChildWindows(dialog, CompareText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Opens the picker, waits for its title, presses `button` and returns the answer. Messages are
// pumped during each wait, and `showedTitle` reports whether the title appeared.
std::optional<std::string> Ask(int button, bool& showedTitle) {
  Answer answer;
  ui::win32_backend::BrowseForFolder(nullptr, kTitle, [&](std::optional<std::string> folder) {
    std::lock_guard<std::mutex> lock(answer.mutex);
    ++answer.answers;
    answer.folder = std::move(folder);
  });
  HWND picker = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (picker = FindPicker()) != nullptr; })) << "the picker never showed";
  // Nothing can be pressed without a dialog; the expectation above has already failed the test, so
  // this empty result does not pass for a cancel.
  if (picker == nullptr) return std::nullopt;
  showedTitle = PumpUntil([&] { return ShowsText(picker, platform::ansi::ToUtf16(kTitle)); });
  // Sends the dialog the command a click on the button would send. It is posted, so the test goes
  // straight on to pumping.
  PostMessageW(picker, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  EXPECT_TRUE(PumpUntil([&] {
    std::lock_guard<std::mutex> lock(answer.mutex);
    return answer.answers > 0;
  })) << "the picker never answered";
  std::lock_guard<std::mutex> lock(answer.mutex);
  // A second answer that arrived by now would make this 2.
  EXPECT_EQ(answer.answers, 1);
  return answer.folder;
}

TEST(FolderPickerTest, ShowsItsTitleAndAnswersTheChoiceOrTheCancel) {
  if (!HasDisplay()) GTEST_SKIP() << kNoDisplay;
  bool showedTitle = false;
  EXPECT_EQ(Ask(IDCANCEL, showedTitle), std::nullopt);
  EXPECT_TRUE(showedTitle) << "the picker did not show its title";
  const std::optional<std::string> chosen = Ask(IDOK, showedTitle);
  ASSERT_TRUE(chosen.has_value()) << "OK on the picker's first folder answered nothing";
  // The answer is ANSI, so it is converted for the wide call; the temporary string lives until the
  // call returns.
  const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t*>(platform::ansi::ToUtf16(*chosen).c_str()));
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      << "the answer \"" << *chosen << "\" is no folder";
}

}  // namespace
