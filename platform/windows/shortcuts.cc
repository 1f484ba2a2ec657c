#include <string>

#include "platform/ansi.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "win32.h"
// After the system's header, which they need for their types.
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace platform::shell {
namespace {

// COM for the calling thread, for as long as one shortcut takes; a thread that has it already
// (in either model) keeps its own.
class ComForThisCall {
 public:
  ComForThisCall() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComForThisCall() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  ComForThisCall(const ComForThisCall&) = delete;
  ComForThisCall& operator=(const ComForThisCall&) = delete;

  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace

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
