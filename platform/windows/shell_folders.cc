#include <string>

#include "platform/shell.h"
#include "win32.h"
// After the system's header, which it needs for its types.
#include <shlobj.h>

namespace platform::shell {

std::string SpecialFolder(Folder folder) {
  int csidl = CSIDL_DESKTOPDIRECTORY;
  switch (folder) {
    case Folder::Desktop: csidl = CSIDL_DESKTOPDIRECTORY; break;
    case Folder::Programs: csidl = CSIDL_PROGRAMS; break;
    case Folder::ProgramFiles: csidl = CSIDL_PROGRAM_FILES; break;
  }
  char path[MAX_PATH] = {};
  if (::SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) return {};
  std::string text(path);
  while (text.size() > 3 && (text.back() == '\\' || text.back() == '/')) text.pop_back();
  return text;
}

// The system keeps the "Shell Folders" values itself, so there is nothing to publish.
void PublishShellFolders() {}

}  // namespace platform::shell
