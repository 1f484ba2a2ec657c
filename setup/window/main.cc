// KestroSetup: places its own resources where the installation needs them and runs the
// installer window.
#include <string>

#include "install_main_wnd.h"
#include "platform/ansi.h"
#include "platform/fs.h"
#include "platform/resources.h"
#include "setup/installation.h"
#include "ui/messages.h"
#include "ui/render.h"

namespace {

// Writes the resource (type, id) to `path`, replacing a file of that name. False when the
// resource is missing or the file cannot be written.
bool WriteResourceToFile(const std::string& path, const char* type, int id) {
  std::optional<std::string_view> bytes = platform::resources::Find(type, id);
  return bytes.has_value() && platform::fs::WriteFile(path, *bytes);
}

}  // namespace

int main() {
  namespace fs = platform::fs;
  // A file named like the temporary folder would keep the folder from being made.
  fs::DeleteFile(setup::kTempArchive);
  fs::DeleteFile(setup::kTempFolder);
  const std::string ownFolder = fs::InstallDirectory();
  fs::CreateDirectories(setup::kTempFolder);
  // The UI libraries are linked into this program, so there is nothing to write into the
  // system's library folder here (the system directory step).

  // The skin goes beside the installer; where that folder is not writable (a read-only
  // medium), into the temporary folder.
  std::string skinFolder = ownFolder;
  bool skinWritten = false;
  for (int attempt = 0; attempt < 3 && !skinWritten; ++attempt) {
    skinWritten = WriteResourceToFile(ownFolder + "InstallMainWnd.xml", "XML", 132);
  }
  if (!skinWritten) {
    skinFolder = std::string(setup::kTempFolder) + "\\";
    WriteResourceToFile(skinFolder + "InstallMainWnd.xml", "XML", 132);
  }
  WriteResourceToFile(setup::kTempArchive, "ZIP", 137);
  WriteResourceToFile(setup::kTempShadow, "PNG", 105);
  for (int id : {103, 107, 109, 110, 112}) {
    if (auto png = platform::resources::Find("PNG", id)) ui::RegisterResourceImage(std::to_string(id), std::string(*png));
  }

  setup::CMainWnd window(ownFolder, platform::ansi::ToUtf8(skinFolder));
  if (!window.Create(nullptr, "KestroInstall", ui::style::kVisible | ui::style::kCaption | ui::style::kSysMenu,
                     ui::exstyle::kWindowEdge)) {
    setup::RemoveTemporaryFiles();
    return 1;
  }
  window.CenterWindow();
  window.ShowModal();
  return 0;
}
