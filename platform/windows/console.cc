#include "platform/console.h"

#include <mutex>
#include <string>

#include "platform/ansi.h"
#include "win32.h"

namespace platform::console {

// A console shows the text through its own code page, so it gets UTF-16; a pipe or a file
// gets the ANSI bytes, as the system's programs write them. One write a line, under a lock,
// keeps lines whole; a closed pipe fails the write and nothing else.
void WriteLine(std::string_view ansi) {
  static std::mutex writing;
  std::lock_guard<std::mutex> lock(writing);
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(out, &mode)) {
    std::u16string wide = ansi::ToUtf16(ansi) + u"\r\n";
    ::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string line(ansi);
  line += "\r\n";
  ::WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace platform::console
