// A window record counts only while the process that wrote it lives: one whose PID names no
// process, or a process that started at another moment, is ignored and removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/windows.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace windows = platform::windows;

TEST(WindowRecordsLivenessTest, RecordsOfEndedOrEarlierProcessesAreIgnoredAndRemoved) {
  testing_support::TempDir runtime;
  testing_support::ScopedEnvironment env("KESTRO_RUNTIME_DIR", runtime.path().string());
  ASSERT_TRUE(windows::RegisterWindow(5, "mine"));
  const std::filesystem::path folder = runtime.path() / "windows";
  const std::string pid = std::to_string(GetCurrentProcessId());
  struct Forged {
    std::string name;
    std::string content;
  };
  // The same PID with another start (the PID was reused), and a PID no process has (Windows
  // hands out multiples of four).
  const Forged forged[] = {{pid + "-77", pid + " 77 1\nstale"}, {"999999-78", "999999 78 1\ngone"}};
  for (const Forged& f : forged) std::ofstream(folder / f.name, std::ios::binary) << f.content;
  EXPECT_FALSE(windows::FindWindowByTitle("stale").has_value());
  EXPECT_FALSE(windows::FindWindowByTitle("gone").has_value());
  for (const Forged& f : forged) EXPECT_FALSE(std::filesystem::exists(folder / f.name)) << f.name;
  EXPECT_TRUE(windows::FindWindowByTitle("mine").has_value()) << "the live record stays";
}

}  // namespace
