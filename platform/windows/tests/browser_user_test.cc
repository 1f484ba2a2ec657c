// An elevated program's pages open from the desktop shell's process, with the user's rights:
// shown with a program in a page's place, which says who started it.
#include "browser_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/process.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

std::string Helper() {
  char path[MAX_PATH] = {};
  const std::string self(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  return self.substr(0, self.find_last_of('\\') + 1) + "elevation_helper.exe";
}

std::string SelfName() {
  char path[MAX_PATH] = {};
  const std::string self(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
  return self.substr(self.find_last_of('\\') + 1);
}

// The parent the helper names, lower-cased, once it has written it (a generous bound).
std::string ParentOfHelper(const std::string& file) {
  std::string content;
  for (const ULONGLONG until = GetTickCount64() + 30000; GetTickCount64() < until; Sleep(20)) {
    content = testing_support::ReadFileBytes(file);
    if (content.ends_with("\n")) break;
  }
  std::transform(content.begin(), content.end(), content.begin(), [](unsigned char c) { return std::tolower(c); });
  return content;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(BrowserUser, TheDesktopShellStartsWhatAnElevatedProgramOpens) {
  testing_support::TempDir folder;
  const std::string direct = folder.File("direct.txt");
  platform::process::StartRequest request;
  request.program = Helper();
  request.parameters = "parent " + platform::process::QuoteArgument(direct);
  ASSERT_EQ(platform::process::Start(request), platform::process::kSuccess);
  EXPECT_EQ(ParentOfHelper(direct), Lower(SelfName()) + "\n") << "a program started directly is this one's child";

  const std::string shell = folder.File("shell.txt");
  // Wine's desktop shell runs only on a display (tools/windows-tests.sh starts an Xvfb).
  HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) GTEST_SKIP() << "no display here, so no desktop shell";
  DestroyWindow(probe);
  ASSERT_TRUE(platform::windows_host::OpenFromDesktopShell(Helper(),
                                                           "parent " + platform::process::QuoteArgument(shell)));
  EXPECT_EQ(ParentOfHelper(shell), "explorer.exe\n");
}

}  // namespace
