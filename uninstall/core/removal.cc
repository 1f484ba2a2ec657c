#include "uninstall/removal.h"

#include <algorithm>
#include <cctype>

#include "common/folder_names.h"
#include "common/shell_folders.h"
#include "common/text.h"
#include "platform/ansi.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "service/endpoints.h"

namespace uninstall {
namespace {

namespace fs = platform::fs;
namespace registry = platform::registry;

constexpr const char* kProductFolder = "\\Kestro 3.0";
constexpr std::size_t kMaxUninstallString = 1023;

// A folder as a comparable drive path: host paths get their drive, separators become '\',
// ASCII letters lower case, no separator at the end.
std::string Comparable(std::string_view folder) {
  // "C:/Program Files/" becomes "c:\program files", the form in which IsProtected lists its
  // folders.
  std::string path(folder);
  if (!path.empty() && path[0] == '/') path = fs::DrivePathOf(path);
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // In a double-byte code page the second byte can have the value of an ASCII letter or
    // separator. The pair is copied whole, since changing that byte would make it a different
    // character.
    if (platform::ansi::IsLeadByte(c) && i + 1 < path.size()) {
      out += path[i];
      out += path[++i];
    } else {
      out += c == '/' ? '\\' : static_cast<char>(std::tolower(c));
    }
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Folders no removal may take whatever they hold: drive roots, the folders programs and
// users live in, and the host's system folders.
bool IsProtected(const std::string& comparable) {
  // Comparable has already cut the separator from "c:\", which leaves two characters. An empty
  // path is refused here as well.
  if (comparable.size() <= 2) return true;  // "c:" and the like
  // Entries are compared as whole paths: "c:\program files" is refused, but a folder inside it is
  // not. A new entry must be in lower case, with backslashes and no separator at the end, or it
  // will never match.
  static const char* const kSystemFolders[] = {
      "c:\\program files", "c:\\program files (x86)", "c:\\windows", "c:\\users",
      "z:\\opt", "z:\\usr", "z:\\usr\\local", "z:\\bin", "z:\\sbin", "z:\\lib", "z:\\lib64", "z:\\etc",
      "z:\\var", "z:\\var\\lib", "z:\\home", "z:\\root", "z:\\boot", "z:\\srv", "z:\\tmp", "z:\\run",
      "z:\\proc", "z:\\sys", "z:\\dev", "z:\\mnt", "z:\\media"};
  for (const char* folder : kSystemFolders) {
    if (comparable == folder) return true;
  }
  for (const std::string& own : {common::DesktopFolder(), common::StartMenuProgramsFolder(),
                                 platform::shell::SpecialFolder(platform::shell::Folder::ProgramFiles)}) {
    // These folders come from the system in any spelling, so they are normalized before comparing;
    // one that could not be found is empty and skipped.
    if (!own.empty() && comparable == Comparable(own)) return true;
  }
  return false;
}

void DeleteShortcuts() {
  std::string menu = common::StartMenuProgramsFolder();
  if (!menu.empty()) {
    std::string folder = menu + kProductFolder;
    platform::shell::DeleteShortcut(folder + "\\Kestro 3.0.lnk");
    platform::shell::DeleteShortcut(folder + "\\卸载.lnk");
    // Comes after the shortcuts because only an empty directory can be removed; a menu folder that
    // holds anything else stays.
    fs::RemoveDirectory(folder);
  }
  std::string desktop = common::DesktopFolder();
  if (!desktop.empty()) platform::shell::DeleteShortcut(desktop + "\\Kestro 3.0.lnk");
}

}  // namespace

// "C:\App\Uninstall.exe" gives "C:\App". Text without a separator gives an empty folder, which
// CheckInstallationFolder reports as Unknown.
std::string FolderOfUninstallString(std::string_view uninstallString) {
  std::size_t separator = common::LastPathSeparator(uninstallString);
  return separator == std::string_view::npos ? std::string() : std::string(uninstallString.substr(0, separator));
}

// The first check that applies decides. A protected folder is refused before its content is looked
// at, so it stays protected even when both programs are in it. A path of 99 characters is
// accepted, one of 100 is TooLong.
FolderVerdict CheckInstallationFolder(std::string_view folder) {
  if (folder.empty()) return FolderVerdict::Unknown;
  if (folder.size() > kMaxFolder) return FolderVerdict::TooLong;
  if (IsProtected(Comparable(folder))) return FolderVerdict::Protected;
  std::string base(folder);
  if (!platform::process::ProgramExists(base + "\\" + kClientProgram) ||
      !platform::process::ProgramExists(base + "\\" + kUninstallProgram)) {
    return FolderVerdict::NotOurs;
  }
  return FolderVerdict::Ours;
}

void DeleteFolder(std::string_view folder) {
  std::string base(folder);
  if (auto entries = fs::ListDirectory(base)) {
    for (const fs::DirectoryEntry& entry : *entries) {
      std::string path = base + "\\" + entry.name;
      // Compares the whole value, not just the directory bit: a folder that is also read-only does
      // not match and is not entered.
      if (entry.attributes == fs::kAttributeDirectory) {
        DeleteFolder(path);
      } else {
        fs::DeleteFile(path);
      }
    }
  }
  // Must follow the loop, as the folder has to be empty by then. It is tried even when the listing
  // failed.
  fs::RemoveDirectory(base);
}

bool EndClient() {
  std::string uninstallString;
  if (registry::ReadString(registry::Hive::LocalMachine, kUninstallKey, "UninstallString", uninstallString) !=
          registry::kSuccess ||
      uninstallString.size() > kMaxUninstallString) {
    return false;
  }
  const std::string folder = FolderOfUninstallString(uninstallString);
  if (folder.empty() || folder.size() > kMaxFolder) return false;
  bool ended = false;
  for (int pid : platform::process::FindByProgram(folder + "\\" + kClientProgram)) {
    ended = platform::process::Terminate(pid) || ended;
  }
  return ended;
}

RemovalOutcome RemoveInstallation() {
  DeleteShortcuts();
  RemovalOutcome outcome;
  // Without the key the outcome keeps its defaults, Unknown and no folder; the shortcuts are gone
  // by then.
  if (registry::CreateKey(registry::Hive::LocalMachine, kUninstallKey) != registry::kSuccess) return outcome;
  std::string uninstallString;
  if (registry::ReadString(registry::Hive::LocalMachine, kUninstallKey, "UninstallString", uninstallString) ==
          registry::kSuccess &&
      uninstallString.size() <= kMaxUninstallString) {
    // A value that is unreadable or too long leaves the folder empty, and so leads to Unknown and
    // no deletion.
    outcome.folder = FolderOfUninstallString(uninstallString);
  }
  outcome.verdict = CheckInstallationFolder(outcome.folder);
  // The read-only mark is cleared only inside a folder of ours: an unreadable value never
  // sends the removal to the current folder.
  std::string skin = common::ChildPathIgnoringCase(outcome.folder, "skin");
  // DeleteFolder does not enter a read-only folder, so with the mark left on, "skin" would stay
  // and keep the installation folder from being removed.
  if (outcome.verdict == FolderVerdict::Ours && skin.size() <= kMaxSkinPath) {
    std::uint32_t attributes = fs::GetAttributes(skin);
    if (attributes != fs::kInvalidAttributes && (attributes & fs::kAttributeReadOnly) != 0) {
      fs::SetAttributes(skin, attributes & ~fs::kAttributeReadOnly);
    }
  }
  // Done whatever the verdict, so the values are blanked even when the folder is left alone.
  for (const char* value : kBlankedValues) {
    registry::WriteString(registry::Hive::LocalMachine, kUninstallKey, value, "");
  }
  if (outcome.verdict == FolderVerdict::Ours) DeleteFolder(outcome.folder);
  return outcome;
}

std::string DescribeVerdict(const RemovalOutcome& outcome) {
  switch (outcome.verdict) {
    case FolderVerdict::Ours:
      return {};
    case FolderVerdict::Unknown:
      return "未找到安装目录，程序文件未删除";
    case FolderVerdict::TooLong:
      return "安装目录路径过长，程序文件未删除";
    case FolderVerdict::NotOurs:
      return "安装目录不是Kestro的安装目录，未删除：" + outcome.folder;
    case FolderVerdict::Protected:
      return "安装目录是系统目录，未删除：" + outcome.folder;
  }
  return {};
}

std::string FeedbackRequest(const std::array<bool, 5>& reasons, std::string_view otherText) {
  bool any = std::any_of(reasons.begin(), reasons.end(), [](bool chosen) { return chosen; });
  if (!any && otherText.empty()) return {};
  return service::endpoints::UninstallFeedback(reasons, otherText);
}

}  // namespace uninstall
