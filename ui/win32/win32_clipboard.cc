#include "win32/win32_clipboard.h"

#include <cstring>

#include "platform/ansi.h"
#include "win32/win32_api.h"

namespace ui::win32_backend {

namespace {

// Another program may hold the clipboard for a moment.
constexpr int kOpenAttempts = 20;
constexpr DWORD kOpenPause = 10;

bool OpenWith(HWND owner) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(kOpenPause);
  }
  return false;
}

// A movable global block holding `size` bytes of `data`; null when the system has no memory.
HGLOBAL GlobalCopy(const void* data, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return nullptr;
  void* at = GlobalLock(block);
  if (at == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(at, data, size);
  GlobalUnlock(block);
  return block;
}

bool Put(UINT format, const void* data, std::size_t size) {
  HGLOBAL block = GlobalCopy(data, size);
  if (block == nullptr) return false;
  if (SetClipboardData(format, block) != nullptr) return true;  // the system owns it now
  GlobalFree(block);
  return false;
}

}  // namespace

bool PutClipboardText(std::string_view ansi) {
  // Emptying the clipboard makes the opening window its owner; without one the system
  // refuses the data. A message window of the calling thread serves for the one call: the
  // data stays once it goes.
  HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
  if (owner == nullptr) return false;
  bool done = false;
  if (OpenWith(owner)) {
    const std::string text(ansi);
    const std::u16string wide = platform::ansi::ToUtf16(ansi);
    done = EmptyClipboard() && Put(CF_TEXT, text.c_str(), text.size() + 1) &&
           Put(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    CloseClipboard();
  }
  DestroyWindow(owner);
  return done;
}

std::optional<std::string> TakeClipboardText() {
  if (!OpenWith(nullptr)) return std::nullopt;
  std::optional<std::string> text;
  // The Unicode text, converted here, whatever the code page of the program that put it.
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(block))) {
      const std::size_t most = GlobalSize(block) / sizeof(char16_t);
      std::size_t length = 0;
      while (length < most && units[length] != 0) ++length;
      text = platform::ansi::FromUtf16({units, length});
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace ui::win32_backend
