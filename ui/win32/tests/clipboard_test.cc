/*
 * Puts GBK text on the real clipboard through the backend, then reads it back both through the
 * backend and by direct Win32 calls, standing in for another program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tests/screen.h"
#include "win32/win32_api.h"
#include "win32/win32_clipboard.h"

namespace {

using namespace ui::win32_backend;

// 加速 abc in GBK.
const std::string kGbkText = "\xBC\xD3\xCB\xD9 abc";

TEST(Win32ClipboardTest, TextGoesRoundAndOtherProgramsReadItInBothForms) {
  if (!win32_testing::HasDisplay()) GTEST_SKIP() << win32_testing::kNoDisplay;
  // The second put must replace this text.
  ASSERT_TRUE(PutClipboardText("first"));
  ASSERT_TRUE(PutClipboardText(kGbkText));
  EXPECT_EQ(TakeClipboardText(), std::optional<std::string>(kGbkText));

  ASSERT_TRUE(OpenClipboard(nullptr));
  // These handles stay the clipboard's property: they are locked to read and unlocked, not freed.
  HANDLE ansi = GetClipboardData(CF_TEXT);
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_NE(ansi, nullptr);
  ASSERT_NE(wide, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(ansi)), kGbkText.c_str());
  GlobalUnlock(ansi);
  // The 8 GBK bytes become 6 UTF-16 units, two characters and " abc".
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"\u52A0\u901F abc");
  GlobalUnlock(wide);
  CloseClipboard();

  // Emptied by another program, it holds no text at all.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(TakeClipboardText(), std::nullopt) << "an empty clipboard holds no text";
}

}  // namespace
