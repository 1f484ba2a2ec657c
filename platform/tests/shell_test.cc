#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

// A URL with every character a shell or a command line would read as its own.
constexpr const char* kAwkwardUrl = "http://127.0.0.1:1/a.php?u=x&p=\"q\" $(touch pwned);`id`|b\\c";

TEST(ShellTest, TheBrowserLogRecordsEachUrlAsOneLine) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("browser.log"));
  EXPECT_TRUE(platform::shell::OpenUrl("http://127.0.0.1:1/member/buy.php"));
  EXPECT_TRUE(platform::shell::OpenUrl(kAwkwardUrl));
  EXPECT_EQ(testing_support::ReadFileBytes(folder.path() / "browser.log"),
            std::string("http://127.0.0.1:1/member/buy.php\n") + kAwkwardUrl + "\n");
}

TEST(ShellTest, ABrowserLogThatCannotBeWrittenFails) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("missing/browser.log"));
  EXPECT_FALSE(platform::shell::OpenUrl("http://127.0.0.1:1/"));
}

// The opener is started without a shell: the URL arrives whole, as one argument.
TEST(ShellTest, TheOpenerReceivesTheUrlAsItsOneArgument) {
  testing_support::TempDir folder;
  std::filesystem::path opener = folder.path() / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n";
  ::chmod(opener.c_str(), 0755);
  testing_support::ScopedEnvironment path("PATH", folder.path().string() + ":/usr/bin:/bin");
  ASSERT_TRUE(platform::shell::OpenUrl(kAwkwardUrl));
  std::filesystem::path args = folder.path() / "xdg-open.args";
  for (int i = 0; i < 500 && !std::filesystem::exists(args); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(testing_support::ReadFileBytes(args), std::string("1\n") + kAwkwardUrl + "\n");
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ShellTest, NoOpenerFails) {
  testing_support::TempDir empty;
  testing_support::ScopedEnvironment path("PATH", empty.path().string());
  EXPECT_FALSE(platform::shell::OpenUrl("http://127.0.0.1:1/"));
}

}  // namespace
