// The removal on Windows, against what Wine does: the prefix's own registry, its desktop and
// Start menu with shell links, and folders of the system's file attributes. The installation
// lies in a temporary folder; the uninstall key and the shortcuts the tests make are removed
// again afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/shell_folders.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "testing/temp_dir.h"
#include "uninstall/removal.h"
#include "win32.h"

namespace {

namespace stdfs = std::filesystem;
namespace fs = platform::fs;
namespace registry = platform::registry;
using uninstall::FolderVerdict;

void Put(const std::string& file, const std::string& bytes = "x") {
  stdfs::create_directories(stdfs::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The paths the system works with, ANSI with '\' (the temporary folder's name is ASCII).
std::string Ansi(const stdfs::path& path) { return path.string(); }

class WindowsRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The system's own folders, which the system keeps in the user's Shell Folders key.
    ASSERT_FALSE(desktop_.empty());
    ASSERT_FALSE(common::StartMenuProgramsFolder().empty());
    ForgetInstallation();
  }
  void TearDown() override {
    ForgetInstallation();
    for (const std::string& link : Shortcuts()) platform::shell::DeleteShortcut(link);
    fs::RemoveDirectory(menu_);
  }

  // An installation of ours: the two programs in a folder named as the installer names it.
  std::string Install(const std::string& name = "Kestro 3.0") {
    std::string folder = Ansi(temp_.path()) + "\\" + name;
    Put(folder + "\\Kestro.exe");
    Put(folder + "\\Uninstall.exe");
    return folder;
  }

  void Register(const std::string& folder) {
    for (const char* value : uninstall::kBlankedValues) {
      ASSERT_EQ(registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, value, "set"),
                registry::kSuccess);
    }
    registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "UninstallString",
                          folder + "\\Uninstall.exe");
    registry::WriteString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "setlnk", "1");
  }

  static void ForgetInstallation() { ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, uninstall::kUninstallKey); }

  std::vector<std::string> Shortcuts() const {
    return {menu_ + "\\Kestro 3.0.lnk", menu_ + "\\卸载.lnk", desktop_ + "\\Kestro 3.0.lnk"};
  }

  testing_support::TempDir temp_;
  const std::string desktop_ = common::DesktopFolder();
  const std::string menu_ = common::StartMenuProgramsFolder() + "\\Kestro 3.0";
};

TEST_F(WindowsRemovalTest, OnlyAnInstallationOfOursOutsideTheSystemsFoldersMayBeDeleted) {
  const std::string ours = Install();
  const std::string foreign = Ansi(temp_.path()) + "\\Other";
  Put(foreign + "\\Kestro.exe");  // no uninstaller beside it
  const std::string programFiles = platform::shell::SpecialFolder(platform::shell::Folder::ProgramFiles);
  ASSERT_FALSE(programFiles.empty());
  ASSERT_FALSE(desktop_.empty());
  struct Case {
    std::string folder;
    FolderVerdict verdict;
  } cases[] = {
      {ours, FolderVerdict::Ours},
      {foreign, FolderVerdict::NotOurs},
      {"", FolderVerdict::Unknown},
      {"C:\\" + std::string(120, 'x'), FolderVerdict::TooLong},
      {"C:\\", FolderVerdict::Protected},
      {"c:", FolderVerdict::Protected},
      {"C:\\Windows", FolderVerdict::Protected},
      {"c:\\program files\\", FolderVerdict::Protected},
      {programFiles, FolderVerdict::Protected},
      {desktop_, FolderVerdict::Protected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(uninstall::CheckInstallationFolder(c.folder), c.verdict);
  }
}

TEST_F(WindowsRemovalTest, RemovesShortcutsBlanksValuesAndDeletesOurFolderByTheSystemsRule) {
  const std::string folder = Install();
  Put(folder + "\\Skin\\Main.xml");
  ASSERT_TRUE(fs::SetAttributes(folder + "\\Skin", fs::kAttributeReadOnly | fs::kAttributeHidden));
  Put(folder + "\\log\\Acceleration.log");
  Put(folder + "\\hidden\\kept.txt");
  ASSERT_TRUE(fs::SetAttributes(folder + "\\hidden", fs::kAttributeHidden));
  Put(folder + "\\说明.txt");
  ASSERT_TRUE(fs::CreateDirectories(menu_));
  for (const std::string& link : Shortcuts()) {
    ASSERT_TRUE(platform::shell::CreateShortcut(link, folder + "\\Kestro.exe", folder)) << link;
  }
  Register(folder);

  const uninstall::RemovalOutcome outcome = uninstall::RemoveInstallation();
  EXPECT_EQ(outcome.verdict, FolderVerdict::Ours);
  EXPECT_EQ(outcome.folder, folder);
  EXPECT_TRUE(uninstall::DescribeVerdict(outcome).empty());

  std::set<std::string> left;
  for (const auto& item : stdfs::recursive_directory_iterator(folder)) {
    left.insert(stdfs::relative(item.path(), folder).generic_string());
  }
  // Folders with another attribute than the directory's stay with what they hold; "Skin"
  // lost its read-only mark first.
  EXPECT_EQ(left, (std::set<std::string>{"Skin", "Skin/Main.xml", "hidden", "hidden/kept.txt"}));
  EXPECT_EQ(fs::GetAttributes(folder + "\\Skin") & (fs::kAttributeReadOnly | fs::kAttributeHidden),
            fs::kAttributeHidden);
  for (const std::string& link : Shortcuts()) {
    EXPECT_FALSE(fs::Exists(link)) << link;
  }
  EXPECT_FALSE(fs::Exists(menu_));
  for (const char* value : uninstall::kBlankedValues) {
    std::string text = "unread";
    EXPECT_EQ(registry::ReadString(registry::Hive::LocalMachine, uninstall::kUninstallKey, value, text),
              registry::kSuccess);
    EXPECT_EQ(text, "") << value;
  }
  std::string setlnk;
  registry::ReadString(registry::Hive::LocalMachine, uninstall::kUninstallKey, "setlnk", setlnk);
  EXPECT_EQ(setlnk, "1") << "other values stay";
}

TEST_F(WindowsRemovalTest, AnUnreadableOrForeignUninstallStringDeletesNothing) {
  const std::string folder = Install();
  const uninstall::RemovalOutcome missing = uninstall::RemoveInstallation();
  EXPECT_EQ(missing.verdict, FolderVerdict::Unknown);
  EXPECT_FALSE(uninstall::DescribeVerdict(missing).empty());

  const std::string foreign = Ansi(temp_.path()) + "\\data";
  Put(foreign + "\\important.db");
  Register(foreign);
  const uninstall::RemovalOutcome outcome = uninstall::RemoveInstallation();
  EXPECT_EQ(outcome.verdict, FolderVerdict::NotOurs);
  EXPECT_NE(uninstall::DescribeVerdict(outcome).find(foreign), std::string::npos);
  EXPECT_TRUE(fs::Exists(foreign + "\\important.db"));
  EXPECT_TRUE(fs::Exists(folder + "\\Kestro.exe"));
}

}  // namespace
