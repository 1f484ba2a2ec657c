// Shortcuts as the system's shell link object writes them, read back through the same object.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "platform/shell.h"
#include "testing/temp_dir.h"
#include "win32.h"
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace {

namespace shell = platform::shell;

struct ReadBack {
  bool loaded = false;
  std::string target;
  std::string workingDirectory;
};

ReadBack ReadShortcut(const std::wstring& path) {
  ReadBack back;
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      char text[MAX_PATH] = {};
      back.loaded = SUCCEEDED(file->Load(path.c_str(), STGM_READ)) &&
                    SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, 0));
      back.target = text;
      char folder[MAX_PATH] = {};
      if (back.loaded && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH))) back.workingDirectory = folder;
      file->Release();
    }
    link->Release();
  }
  ::CoUninitialize();
  return back;
}

TEST(WindowsShortcuts, AShortcutStartsItsTargetInItsFolderAndGoesAway) {
  testing_support::TempDir folder;
  const std::string dir = folder.path().string();
  const std::string link = dir + "\\Kestro.lnk";
  const std::string target = dir + "\\Kestro.exe";
  ASSERT_TRUE(platform::fs::WriteFile(target, "MZ"));
  ASSERT_TRUE(shell::CreateShortcut(link, target, dir));
  EXPECT_EQ(shell::ShortcutFile(link), link);
  const ReadBack back = ReadShortcut((folder.path() / "Kestro.lnk").wstring());
  ASSERT_TRUE(back.loaded);
  EXPECT_EQ(back.target, target);
  EXPECT_EQ(back.workingDirectory, dir);
  EXPECT_TRUE(shell::DeleteShortcut(link));
  EXPECT_FALSE(platform::fs::Exists(link));
  EXPECT_FALSE(shell::DeleteShortcut(link));
}

TEST(WindowsShortcuts, AShortcutInAMissingFolderIsNotWritten) {
  testing_support::TempDir folder;
  const std::string dir = folder.path().string();
  EXPECT_FALSE(shell::CreateShortcut(dir + "\\missing\\Kestro.lnk", dir + "\\Kestro.exe", dir));
}

}  // namespace
