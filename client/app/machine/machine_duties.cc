#include "machine/machine_duties.h"

#include <cstdint>

#include "common/text.h"
#include "machine/machine_registry.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/windows.h"

namespace core {
namespace {

constexpr const char* kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string WithoutTrailingSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

}  // namespace

void CreateShortcutsOnce(const std::string& installDirectory) {
  if (common::ReadNumber(ReadMachineValue(kUninstallKey, "setlnk", "0")) != 0) return;
  const std::string folder = WithoutTrailingSeparator(installDirectory);
  const std::string target = folder + "\\Kestro.exe";
  const std::string link = std::string("\\") + kShortcutName + ".lnk";
  platform::shell::CreateShortcut(platform::shell::SpecialFolder(platform::shell::Folder::Desktop) + link, target,
                                  folder);
  std::string programs;
  if (platform::registry::ReadString(platform::registry::Hive::CurrentUser, kShellFoldersKey, "Programs",
                                     programs) == platform::registry::kSuccess &&
      !programs.empty()) {
    platform::shell::CreateShortcut(programs + "\\" + kShortcutName + link, target, folder);
  }
  WriteMachineValue(kUninstallKey, "setlnk", "1");
}

void AddNodeCertificate(const std::string& installDirectory) {
  platform::process::StartRequest request;
  request.program = installDirectory + "certmgr.exe";
  request.parameters = "-add " + platform::process::QuoteArgument(installDirectory + "KestroNode_CA.crt") +
                       " -s -r localMachine AuthRoot";
  request.show = platform::process::Show::Hidden;
  platform::process::Start(request);
}

std::uint64_t RequestRestoreOfRunningInstance() {
  WriteMachineValue(kStatusKey, "open", "1");
  auto running = platform::windows::FindWindowByTitle(kHomeFrameTitle);
  if (!running) return 0;
  return running->handleId != 0 ? running->handleId : 1;
}

bool TakeRestoreRequest() {
  if (common::ReadNumber(ReadMachineValue(kStatusKey, "open", "0")) != 1) return false;
  WriteMachineValue(kStatusKey, "open", "0");
  return true;
}

bool RestoreRequestWatch::Take() {
  // The version is taken before the read: a write between the two shows at the next look.
  const platform::registry::Version now = platform::registry::VersionOf(platform::registry::Hive::LocalMachine);
  if (seen_ == now && ++looksSinceRead_ < kFullReadEvery) return false;
  seen_ = now;
  looksSinceRead_ = 0;
  return TakeRestoreRequest();
}

}  // namespace core
