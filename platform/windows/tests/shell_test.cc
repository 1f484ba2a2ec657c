// The desktop as Wine keeps it: pages through the recording seam only, the special folders.
#include <gtest/gtest.h>

#include <string>

#include "platform/shell.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace shell = platform::shell;

TEST(WindowsShell, TheBrowserLogRecordsEachUrlAndOpensNothing) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("browser.log"));
  const std::string awkward = "http://127.0.0.1:1/a.php?u=x&p=\"q\" %PATH%|b^c";
  EXPECT_TRUE(shell::OpenUrl("http://127.0.0.1:1/member/buy.php"));
  EXPECT_TRUE(shell::OpenUrl(awkward));
  EXPECT_EQ(testing_support::ReadFileBytes(folder.path() / "browser.log"),
            "http://127.0.0.1:1/member/buy.php\n" + awkward + "\n");
}

TEST(WindowsShell, ABrowserLogThatCannotBeWrittenFails) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("missing/browser.log"));
  EXPECT_FALSE(shell::OpenUrl("http://127.0.0.1:1/"));
}

TEST(WindowsShell, SpecialFoldersAreTheSystemsExistingFolders) {
  struct Case {
    shell::Folder folder;
    std::string ending;
  };
  const Case cases[] = {
      {shell::Folder::Desktop, "\\Desktop"},
      {shell::Folder::Programs, "\\Start Menu\\Programs"},
      {shell::Folder::ProgramFiles, "\\Program Files"},
  };
  for (const Case& c : cases) {
    const std::string path = shell::SpecialFolder(c.folder);
    SCOPED_TRACE(path);
    ASSERT_GT(path.size(), c.ending.size());
    EXPECT_EQ(path.substr(1, 2), ":\\");
    EXPECT_EQ(path.substr(path.size() - c.ending.size()), c.ending);
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  }
}

}  // namespace
