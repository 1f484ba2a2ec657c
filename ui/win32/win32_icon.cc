#include "win32/win32_icon.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ansi.h"

namespace ui::win32_backend {

namespace {

// Icons are small; a file larger than this is no icon.
constexpr DWORD kMaxIconBytes = 1 << 20;

std::vector<BYTE> ReadWhole(const std::string& hostPath) {
  const std::u16string wide = platform::ansi::ToUtf16(hostPath);
  HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::vector<BYTE> bytes;
  const DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE && size > 0 && size <= kMaxIconBytes) {
    bytes.resize(size);
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) bytes.clear();
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace

HICON LoadPngIcon(const std::string& hostPath) {
  std::vector<BYTE> png = ReadWhole(hostPath);
  static constexpr BYTE kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), png.begin())) {
    return nullptr;
  }
  // An icon resource may be a whole PNG file (since Windows Vista).
  return CreateIconFromResourceEx(png.data(), static_cast<DWORD>(png.size()), TRUE, 0x00030000, 0, 0,
                                  LR_DEFAULTCOLOR);
}

}  // namespace ui::win32_backend
