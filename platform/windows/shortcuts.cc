#include <string>

#include "platform/ansi.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "com_call.h"
#include "win32.h"
// After the system's header, which they need for their types.
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace platform::shell {

using windows_host::ComForThisCall;

// The system's shell link object, saved through its file interface.
bool CreateShortcut(std::string_view linkPath, std::string_view target, std::string_view workingDirectory) {
  ComForThisCall com;
  if (!com.usable()) return false;
  IShellLinkA* link = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
    return false;
  }
  bool saved = SUCCEEDED(link->SetPath(std::string(target).c_str())) &&
               SUCCEEDED(link->SetWorkingDirectory(std::string(workingDirectory).c_str()));
  IPersistFile* file = nullptr;
  if (saved && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    const std::u16string wide = ansi::ToUtf16(linkPath);
    saved = !wide.empty() && SUCCEEDED(file->Save(reinterpret_cast<const wchar_t*>(wide.c_str()), TRUE));
    file->Release();
  } else {
    saved = false;
  }
  link->Release();
  return saved;
}

bool DeleteShortcut(std::string_view linkPath) { return fs::DeleteFile(linkPath); }

// A shortcut is its own file.
std::string ShortcutFile(std::string_view linkPath) { return std::string(linkPath); }

}  // namespace platform::shell
