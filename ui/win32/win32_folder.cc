#include "win32/win32_folder.h"

#include <thread>

#include "platform/ansi.h"

#include <objbase.h>
#include <shlobj.h>

namespace ui::win32_backend {

namespace {

std::optional<std::string> AskForFolder(HWND owner, const std::u16string& title) {
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = reinterpret_cast<const wchar_t*>(title.c_str());
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&browse);
  if (chosen == nullptr) return std::nullopt;
  std::optional<std::string> folder;
  wchar_t path[MAX_PATH] = {};
  if (SHGetPathFromIDListW(chosen, path)) {
    folder = platform::ansi::FromUtf16(reinterpret_cast<const char16_t*>(path));
  }
  CoTaskMemFree(chosen);
  return folder;
}

}  // namespace

void BrowseForFolder(HWND owner, std::string_view title, std::function<void(std::optional<std::string>)> done) {
  // The picker runs its own modal loop and wants a single-threaded apartment of its own;
  // the caller's UI loop keeps running meanwhile.
  std::thread([owner, title = platform::ansi::ToUtf16(title), done = std::move(done)] {
    const bool apartment = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    std::optional<std::string> folder = AskForFolder(owner, title);
    if (apartment) CoUninitialize();
    if (done) done(std::move(folder));
  }).detach();
}

}  // namespace ui::win32_backend
