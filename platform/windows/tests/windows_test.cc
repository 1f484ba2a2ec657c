#include "platform/windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/process.h"
#include "win32.h"

namespace {

namespace windows = platform::windows;

// The window_owner program beside this one, owning a window titled `title` while it runs.
class WindowOwnerProcess {
 public:
  explicit WindowOwnerProcess(const std::string& title) {
    char path[MAX_PATH] = {};
    std::string self(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    std::string commandLine = platform::process::QuoteArgument(self.substr(0, self.find_last_of('\\') + 1) +
                                                               "window_owner.exe") +
                              " " + platform::process::QuoteArgument(title);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process_)) {
      ADD_FAILURE() << "cannot start window_owner.exe: " << GetLastError();
    }
    CloseHandle(process_.hThread);
  }
  ~WindowOwnerProcess() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, INFINITE);
    CloseHandle(process_.hProcess);
  }

  long pid() const { return static_cast<long>(process_.dwProcessId); }
  // True once the process has ended, waiting with a generous bound.
  bool Ended() const { return WaitForSingleObject(process_.hProcess, 30000) == WAIT_OBJECT_0; }

 private:
  PROCESS_INFORMATION process_ = {};
};

// The window once the system has it, waiting with a generous bound.
std::optional<windows::WindowOwner> WaitForWindow(const std::string& title) {
  for (const ULONGLONG until = GetTickCount64() + 30000; GetTickCount64() < until; Sleep(20)) {
    if (auto found = windows::FindWindowByTitle(title)) return found;
  }
  return std::nullopt;
}

// Wine creates no window without an X server (tools/windows-tests.sh starts an Xvfb of its own).
bool CanCreateWindows() {
  HWND probe = CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CanCreateWindows()) GTEST_SKIP() << "no window can be created here: Wine needs a display (DISPLAY)";
  }
};

TEST_F(Windows, AnotherProcessesWindowIsFoundByItsExactTitleUntilItCloses) {
  const std::string title = "Kestro联机加速器 3.1.0";
  WindowOwnerProcess owner(title);
  const std::optional<windows::WindowOwner> found = WaitForWindow(title);
  ASSERT_TRUE(found.has_value()) << "the other process's window never appeared";
  EXPECT_EQ(found->pid, owner.pid());
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(found->handleId));
  char text[64] = {};
  EXPECT_EQ(std::string(text, GetWindowTextA(window, text, sizeof text)), title) << "the id is the window's handle";

  struct Case {
    const char* title;
    bool found;
  };
  for (const Case& c : {Case{"Kestro联机加速器 3.1.0", true}, Case{"kestro联机加速器 3.1.0", false},
                        Case{"KESTRO联机加速器 3.1.0", false}, Case{"Kestro联机加速器 3.1", false},
                        Case{"Kestro联机加速器 3.1.0 ", false}, Case{"", false}}) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(windows::FindWindowByTitle(c.title).has_value(), c.found);
  }

  ASSERT_TRUE(PostMessageA(window, WM_CLOSE, 0, 0));
  ASSERT_TRUE(owner.Ended());
  EXPECT_FALSE(windows::FindWindowByTitle(title).has_value()) << "the window went with its owner";
}

// Of two windows whose titles differ only in case, each is found by its own.
TEST_F(Windows, TitlesDifferingOnlyInCaseNameTheirOwnWindows) {
  WindowOwnerProcess upper("Kestro 主面板");
  WindowOwnerProcess lower("kestro 主面板");
  const std::optional<windows::WindowOwner> first = WaitForWindow("Kestro 主面板");
  const std::optional<windows::WindowOwner> second = WaitForWindow("kestro 主面板");
  ASSERT_TRUE(first.has_value() && second.has_value());
  EXPECT_EQ(first->pid, upper.pid());
  EXPECT_EQ(second->pid, lower.pid());
}

TEST(WindowRecords, RegisteringKeepsOnlyTheIdsAndTheTitlesBound) {
  const std::string longest(windows::kMaxTitleBytes, 'a');
  EXPECT_FALSE(windows::RetitleWindow(9, "new")) << "never registered";
  ASSERT_TRUE(windows::RegisterWindow(9, "old"));
  EXPECT_TRUE(windows::RetitleWindow(9, longest));
  EXPECT_FALSE(windows::RetitleWindow(9, longest + "a"));
  EXPECT_FALSE(windows::RegisterWindow(10, longest + "a"));
  EXPECT_FALSE(windows::FindWindowByTitle(longest + "a").has_value());
  windows::UnregisterWindow(9);
  EXPECT_FALSE(windows::RetitleWindow(9, "again")) << "unregistered";
}

}  // namespace
