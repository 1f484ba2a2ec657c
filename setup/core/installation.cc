#include "setup/installation.h"

#include "common/build_settings.h"
#include "common/folder_names.h"
#include "common/shell_folders.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "service/endpoints.h"

namespace setup {
namespace {

namespace fs = platform::fs;
namespace registry = platform::registry;

constexpr const char* kMenuFolder = "\\Kestro 3.0";

void SetSkinHidden(const std::string& installPath, bool hidden) {
  std::string skin = common::ChildPathIgnoringCase(installPath, "skin");
  std::uint32_t attributes = fs::GetAttributes(skin);
  if (attributes == fs::kInvalidAttributes) return;
  bool isHidden = (attributes & fs::kAttributeHidden) != 0;
  if (isHidden == hidden) return;
  // Changes the hidden bit and keeps the folder's other attributes as they were.
  fs::SetAttributes(skin, hidden ? attributes | fs::kAttributeHidden : attributes & ~fs::kAttributeHidden);
}

// An empty desktop or menu path means that folder is not known, and its shortcuts are left out.
// The product's menu folder is created by RunInstallation beforehand.
void CreateShortcuts(const std::string& installPath, const std::string& desktop, const std::string& menu) {
  std::string client = installPath + "\\Kestro.exe";
  if (!desktop.empty()) platform::shell::CreateShortcut(desktop + "\\Kestro 3.0.lnk", client, installPath);
  if (!menu.empty()) {
    platform::shell::CreateShortcut(menu + kMenuFolder + "\\Kestro 3.0.lnk", client, installPath);
    platform::shell::CreateShortcut(menu + kMenuFolder + "\\卸载.lnk", installPath + "\\Uninstall.exe", installPath);
  }
}

void AddNodeCertificate(const std::string& installPath) {
  platform::process::StartRequest request;
  request.program = installPath + "\\certmgr.exe";
  // The path is quoted because it may hold spaces, as the default folder "Kestro 3.0" does;
  // unquoted, certmgr would see two arguments.
  request.parameters = "-add " + platform::process::QuoteArgument(installPath + "\\KestroNode_CA.crt") +
                       " -s -r localMachine AuthRoot";
  // What Start returns is not looked at, so the installation goes on if the program cannot be
  // started.
  platform::process::Start(request);
}

void Register(const std::string& installPath) {
  const std::pair<const char*, std::string> values[] = {
      {"DisplayName", "Kestro联机加速器 3.0.1"},
      {"URLInfoAbout", service::endpoints::WebHostRoot()},
      {"Publisher", common::GetBuildSetting(common::BuildSetting::Publisher)},
      {"DisplayVersion", "3.0.1"},
      {"DisplayIcon", installPath + "\\Kestro.exe"},
      {"UninstallString", installPath + "\\Uninstall.exe"},
      {"setlnk", "1"},
  };
  for (const auto& [name, data] : values) {
    registry::WriteString(registry::Hive::LocalMachine, kUninstallKey, name, data);
  }
  registry::WriteDword(registry::Hive::LocalMachine, kRasParametersKey, "ProhibitIPSec", 1);
}

}  // namespace

ExtractResult RunInstallation(const std::string& installPath, const std::string& archive,
                              const std::string& ownFolder, const InstallationHooks& hooks) {
  std::string desktop = common::DesktopFolder();
  std::string menu = common::StartMenuProgramsFolder();
  if (!menu.empty()) fs::CreateDirectories(menu + kMenuFolder);
  if (hooks.showProgressPage) hooks.showProgressPage();

  ExtractResult extraction = ExtractArchive(archive, installPath, hooks.extracting);
  SetSkinHidden(installPath, false);
  CreateShortcuts(installPath, desktop, menu);
  // Inner folders come before the ones that hold them, so "Skin" has lost "TaskSkin" by its turn.
  // The names are appended directly, so `ownFolder` must end with a separator.
  for (const char* leftover : {"Skin\\TaskSkin\\gamelogo", "Skin\\TaskSkin", "Skin", "lang\\upgrade", "lang"}) {
    fs::RemoveDirectory(ownFolder + leftover);
  }
  platform::clock::Sleep(500);
  AddNodeCertificate(installPath);
  platform::clock::Sleep(500);
  AddNodeCertificate(installPath);
  platform::clock::Sleep(500);
  Register(installPath);
  // Hiding comes last and undoes the SetSkinHidden call made right after extraction, so the skin
  // folder stays visible during the steps between.
  SetSkinHidden(installPath, true);
  return extraction;
}

void RemoveTemporaryFiles() {
  fs::DeleteFile(kTempShadow);
  fs::DeleteFile(kTempArchive);
  // The folder goes after the two files, and is left alone when it does not exist.
  if (fs::IsDirectory(kTempFolder)) fs::RemoveDirectory(kTempFolder);
}

}  // namespace setup
