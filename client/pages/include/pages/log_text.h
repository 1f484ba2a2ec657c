// What the log page shows and copies of the acceleration log. The page's display and its copy
// buffer each hold 20 480 bytes. A log that needs more keeps its newest lines (where the
// trouble the user asks about is), headed by a line that says earlier lines were left out; the
// copy holds exactly the lines the page shows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pages::log_text {

// Bytes of each buffer, its terminating zero included.
inline constexpr std::size_t kBufferBytes = 20480;
// After each line: the rich-text line break and spacing on the page, CR LF in the copy.
inline constexpr std::string_view kDisplayBreak = "{n}{y 18}";
inline constexpr std::string_view kCopyBreak = "\r\n";
inline constexpr std::string_view kCutNotice = "（较早的日志行已省略，下面是最近的部分）";

struct LogView {
  std::string display;  // for `日志内容`
  std::string copy;     // for the clipboard
  bool cut = false;     // earlier lines were left out
};

// The view of a log file's text (lines end with LF or CR LF; the last may have no end).
LogView BuildLogView(std::string_view fileText);

}  // namespace pages::log_text
