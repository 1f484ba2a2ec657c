#include "uninstall/removal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;
namespace fs = platform::fs;
namespace registry = platform::registry;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;

// Parent folders are made first because an ofstream does not create them and would fail without a
// word.
void Put(const stdfs::path& file, const std::string& bytes = "x") {
  stdfs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A machine of its own: system root, user folders and hives inside one temporary folder.
class RemovalTest : public ::testing::Test {
 protected:
  // Has to stay the first member: the initializers below read its path, and members are built in
  // declaration order. Destruction runs the other way, so the folder outlives the environment
  // settings that name it.
  TempDir root_;
  ScopedEnvironment system_{"KESTRO_SYSTEM_ROOT", root_.path().string()};
  ScopedEnvironment home_{"HOME", (root_.path() / "home").string()};
  ScopedEnvironment user_{"KESTRO_USER_DIR", (root_.path() / "user").string()};
  ScopedEnvironment config_{"XDG_CONFIG_HOME", ""};
  ScopedEnvironment data_{"XDG_DATA_HOME", ""};

  // An installation of ours under Z:\opt.
  stdfs::path Install(const std::string& name = "Kestro 3.0") {
    stdfs::path folder = root_.path() / "opt" / name;
    Put(folder / "Kestro");
    // Both programs are needed for the verdict Ours. A folder with Kestro alone is NotOurs, as the
    // next-but-one test checks.
    Put(folder / "Uninstall");
    return folder;
  }
};

TEST_F(RemovalTest, FolderRuleEntersOnlyPlainFoldersAndNeverFollowsLinks) {
  stdfs::path folder = Install();
  // Nested two deep, so the rule has to go down through plain folders and remove them once they
  // are empty.
  Put(folder / "Skin/TaskSkin/a.png");
  Put(folder / "log/Acceleration.log");
  Put(folder / "hidden/kept.txt");
  // Only the folder carries the mark. The file in it is unmarked and survives because its folder
  // is not entered.
  ASSERT_TRUE(fs::SetAttributes((folder / "hidden").string(), fs::kAttributeHidden));
  Put(folder / "readonly.txt");
  ASSERT_TRUE(fs::SetAttributes((folder / "readonly.txt").string(), fs::kAttributeReadOnly));
  stdfs::path outside = root_.path() / "outside";
  Put(outside / "precious.txt");
  // Following this link would delete precious.txt, which lies outside the installation.
  stdfs::create_directory_symlink(outside, folder / "link");

  uninstall::DeleteFolder(fs::DrivePathOf(folder.string()));

  std::set<std::string> left;
  // The iterator lists a directory symlink but does not enter it by default, so a link left behind
  // would show up as the single entry "link". It also needs the folder itself to exist, which it
  // does because hidden content keeps it.
  for (const auto& item : stdfs::recursive_directory_iterator(folder)) {
    left.insert(stdfs::relative(item.path(), folder).generic_string());
  }
  // Kestro, Uninstall, Skin, log and the link must all be gone. The comparison is exact, so
  // deleting too much fails just as deleting too little does.
  EXPECT_EQ(left, (std::set<std::string>{"hidden", "hidden/kept.txt", "readonly.txt"}));
  EXPECT_TRUE(stdfs::exists(outside / "precious.txt")) << "a link is removed, never entered";
}

// Each row pairs a folder with its expected verdict. The row "z:/OPT/" shows that letter case,
// forward slashes and a trailing separator do not lift the protection of Z:\opt.
TEST_F(RemovalTest, OnlyAnInstallationOfOursMayBeDeleted) {
  stdfs::path ours = Install();
  stdfs::path foreign = root_.path() / "opt/Other";
  Put(foreign / "Kestro");  // no uninstaller beside it
  // With "C:\" in front the path has 123 characters. The folder is never created, so the length
  // alone has to give TooLong; the exact limit is not pinned here.
  std::string longName(120, 'x');
  using uninstall::FolderVerdict;
  struct Case {
    std::string folder;
    FolderVerdict verdict;
  } cases[] = {
      {fs::DrivePathOf(ours.string()), FolderVerdict::Ours},
      {ours.string(), FolderVerdict::Ours},  // a host path is the same folder
      {fs::DrivePathOf(foreign.string()), FolderVerdict::NotOurs},
      {"", FolderVerdict::Unknown},
      {"C:\\" + longName, FolderVerdict::TooLong},
      {"Z:\\opt", FolderVerdict::Protected},
      {"Z:\\", FolderVerdict::Protected},
      {"Z:", FolderVerdict::Protected},
      {"C:\\", FolderVerdict::Protected},
      {"z:/OPT/", FolderVerdict::Protected},
      {"Z:\\usr", FolderVerdict::Protected},
      {"Z:\\home", FolderVerdict::Protected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(uninstall::CheckInstallationFolder(c.folder), c.verdict);
  }
  // Even a system folder holding our two programs stays.
  Put(root_.path() / "opt/Kestro");
  // Judged by content, opt would now pass as an installation. Protected must therefore win over
  // Ours, or removing one badly placed copy would take every other program in opt with it.
  Put(root_.path() / "opt/Uninstall");
  EXPECT_EQ(uninstall::CheckInstallationFolder("Z:\\opt"), FolderVerdict::Protected);
  // The folder is what stands before the last backslash, without a trailing one. A bare file name
  // gives an empty folder, which the table above maps to Unknown, so such a value cannot lead to a
  // deletion.
  EXPECT_EQ(uninstall::FolderOfUninstallString("Z:\\opt\\Kestro 3.0\\Uninstall.exe"), "Z:\\opt\\Kestro 3.0");
  EXPECT_EQ(uninstall::FolderOfUninstallString("Uninstall.exe"), "");
}

// Follows one removal from the registry value to the outcome, with something that must go and
// something that must stay in the folder and in the registry key.
TEST_F(RemovalTest, RemovesShortcutsBlanksValuesAndDeletesOurFolder) {
  stdfs::path folder = Install();
  std::string installed = fs::DrivePathOf(folder.string());
  Put(folder / "skin/x.xml");
  ASSERT_TRUE(fs::SetAttributes((folder / "skin").string(), fs::kAttributeReadOnly | fs::kAttributeHidden));
  std::string menu = platform::shell::SpecialFolder(platform::shell::Folder::Programs) + "\\Kestro 3.0";
  std::string desktop = platform::shell::SpecialFolder(platform::shell::Folder::Desktop);
  ASSERT_TRUE(fs::CreateDirectories(menu));
  ASSERT_TRUE(fs::CreateDirectories(desktop));
  // Two links lie in the product's own menu folder, which must vanish as a whole, and one lies
  // directly on the desktop.
  for (const std::string& link : {menu + "\\Kestro 3.0.lnk", menu + "\\卸载.lnk", desktop + "\\Kestro 3.0.lnk"}) {
    ASSERT_TRUE(platform::shell::CreateShortcut(link, installed + "\\Kestro.exe", installed));
  }
  // Each value starts as "set", so an empty text read back later proves that the removal blanked
  // it.
  for (const char* value : uninstall::kBlankedValues) {
    registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, value, "set");
  }
  // Written after the loop so that the real path stands even if the blanked values include
  // UninstallString.
  registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "UninstallString",
                        installed + "\\Uninstall.exe");
  registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "setlnk", "1");

  uninstall::RemovalOutcome outcome = uninstall::RemoveInstallation();
  EXPECT_EQ(outcome.verdict, uninstall::FolderVerdict::Ours);
  EXPECT_EQ(outcome.folder, installed);
  // An empty description stands for success; the window puts this same text into its result label.
  EXPECT_TRUE(uninstall::DescribeVerdict(outcome).empty());
  // The hidden "skin" folder is no plain folder: it lost its read-only mark and stays.
  EXPECT_TRUE(stdfs::exists(folder / "skin/x.xml"));
  EXPECT_EQ(fs::GetAttributes((folder / "skin").string()), fs::kAttributeDirectory | fs::kAttributeHidden);
  EXPECT_FALSE(stdfs::exists(folder / "Kestro"));
  EXPECT_FALSE(fs::Exists(menu));
  // The desktop link is looked for under the path ShortcutFile gives, not under the .lnk path
  // itself.
  EXPECT_FALSE(fs::Exists(platform::shell::ShortcutFile(desktop + "\\Kestro 3.0.lnk")));
  for (const char* value : uninstall::kBlankedValues) {
    // The start text differs from the expected empty one, so a read that leaves it untouched fails
    // the test. The result 0 shows that the value still exists: it is blanked, not deleted.
    std::string text = "unread";
    EXPECT_EQ(registry::ReadString(registry::Hive::LocalMachine, uninstall::kUninstallKey, value, text), 0);
    EXPECT_EQ(text, "") << value;
  }
  std::string setlnk;
  registry::ReadString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "setlnk", setlnk);
  EXPECT_EQ(setlnk, "1") << "other values stay";
}

// A genuine installation is present throughout and must survive both calls, since neither names it
// in the registry.
TEST_F(RemovalTest, AnUnreadableOrForeignUninstallStringDeletesNothing) {
  stdfs::path folder = Install();
  // No value at all: nothing is deleted, the current folder least of all.
  uninstall::RemovalOutcome missing = uninstall::RemoveInstallation();
  EXPECT_EQ(missing.verdict, uninstall::FolderVerdict::Unknown);
  EXPECT_FALSE(uninstall::DescribeVerdict(missing).empty());
  // A value pointing at someone else's folder.
  stdfs::path foreign = root_.path() / "srv/data";
  // This folder holds neither of the two programs, so the registry value alone must not be enough
  // to have it deleted.
  Put(foreign / "important.db");
  registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "UninstallString",
                        fs::DrivePathOf(foreign.string()) + "\\Uninstall.exe");
  uninstall::RemovalOutcome outcome = uninstall::RemoveInstallation();
  EXPECT_EQ(outcome.verdict, uninstall::FolderVerdict::NotOurs);
  // The message has to name the refused folder, so that the user learns which one was left alone.
  EXPECT_NE(uninstall::DescribeVerdict(outcome).find(outcome.folder), std::string::npos);
  EXPECT_TRUE(stdfs::exists(foreign / "important.db"));
  EXPECT_TRUE(stdfs::exists(folder / "Kestro"));
}

}  // namespace
