// Shortcuts as desktop entries, and the special folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/shell.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace shell = platform::shell;
using testing_support::ScopedEnvironment;
using testing_support::TempDir;

TEST(Shortcuts, SpecialFoldersFollowTheUsersFolders) {
  TempDir home;
  // HOME points into the temporary folder, so the expected paths hang off `h` and the real user's
  // settings play no part.
  ScopedEnvironment homeVariable("HOME", home.path().string());
  ScopedEnvironment config("XDG_CONFIG_HOME", "");
  ScopedEnvironment data("XDG_DATA_HOME", "");
  ScopedEnvironment root("KESTRO_SYSTEM_ROOT", home.path().string());
  const std::string h = home.path().string();
  EXPECT_EQ(shell::SpecialFolder(shell::Folder::Desktop), h + "/Desktop");
  EXPECT_EQ(shell::SpecialFolder(shell::Folder::Programs), h + "/.local/share/applications");
  EXPECT_EQ(shell::SpecialFolder(shell::Folder::ProgramFiles), "Z:\\opt");

  // The desktop folder is asked for again in the same process after the settings file appears, so
  // an answer remembered from the first call would fail here.
  std::filesystem::create_directories(home.path() / ".config");
  std::ofstream(home.path() / ".config/user-dirs.dirs") << "# x\nXDG_DESKTOP_DIR=\"$HOME/\xe6\xa1\x8c\xe9\x9d\xa2\"\n";  // UTF-8 桌面
  EXPECT_EQ(shell::SpecialFolder(shell::Folder::Desktop), h + "/\xd7\xc0\xc3\xe6");  // GBK 桌面
}

TEST(Shortcuts, DesktopEntriesStartTheTargetInItsFolder) {
  TempDir dir;
  // GBK 卸载 in the name; a quote, a dollar and a percent in the target's folder.
  std::string link = dir.File("\xd0\xb6\xd4\xd8.lnk");
  std::string folder = dir.File("K \"$x%");
  ASSERT_TRUE(shell::CreateShortcut(link, folder + "\\Uninstall.exe", folder));
  std::string entry = dir.File("\xe5\x8d\xb8\xe8\xbd\xbd.desktop");  // UTF-8 卸载
  // ShortcutFile answers in GBK with ".lnk" swapped for ".desktop", while the entry on disk
  // carries the UTF-8 form of the same name. That is why `entry` is spelled separately.
  EXPECT_EQ(shell::ShortcutFile(link), dir.File("\xd0\xb6\xd4\xd8.desktop"));
  std::string text = testing_support::ReadFileBytes(entry);
  EXPECT_NE(text.find("Name=\xe5\x8d\xb8\xe8\xbd\xbd\n"), std::string::npos) << text;
  // A desktop entry's Exec value is unescaped twice, once as a string and once as a quoted
  // argument. So the quote and the dollar each get two backslashes in the file, and the percent is
  // doubled because a single one starts a field code. The ".exe" is dropped as well.
  EXPECT_NE(text.find("Exec=\"" + dir.File("K \\\\\"\\\\$x%%/Uninstall") + "\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Path=" + folder + "\n"), std::string::npos) << text;
  struct stat st {};
  ASSERT_EQ(::stat(entry.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0111u) << "desktops start only runnable entries";

  EXPECT_TRUE(shell::DeleteShortcut(link));
  EXPECT_FALSE(std::filesystem::exists(entry));
  // The entry is already gone, so a second delete reports false.
  EXPECT_FALSE(shell::DeleteShortcut(link));
  // The folder "none" does not exist; creating a shortcut there fails.
  EXPECT_FALSE(shell::CreateShortcut(dir.File("none/x.lnk"), "t", "w"));
}

}  // namespace
