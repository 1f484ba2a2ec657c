// Top-level windows found by their exact title across the processes of one user, as a
// second start of the program finds the first one's main window. On Linux each process
// records its windows (title, owner PID, the window's handle id) in the per-user runtime
// directory; a record whose process has ended is ignored by look-ups and removed. On Windows
// the system's windows are the record (the backend titles each one): a look-up finds the
// window itself, its handle id is the window's handle, and registering keeps only which ids
// this process registered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::windows {

// Longer titles are refused: a record stays a small file.
inline constexpr std::size_t kMaxTitleBytes = 1024;

struct WindowOwner {
  long pid = 0;
  std::uint64_t handleId = 0;  // the id the owning process registered the window under
};

// Records (or re-records) the calling process's window `handleId` with its ANSI title.
// False when the title is over kMaxTitleBytes or the record cannot be written. Any thread.
bool RegisterWindow(std::uint64_t handleId, std::string_view ansiTitle);
// Changes the title of a window this process registered. False when it is not registered,
// the title is too long or the record cannot be written. Any thread.
bool RetitleWindow(std::uint64_t handleId, std::string_view ansiTitle);
// Removes the record of this process's window; nothing happens when there is none. Any thread.
void UnregisterWindow(std::uint64_t handleId);
// A live window of this user, any process, whose title is exactly these bytes; nothing when
// none. Any thread.
std::optional<WindowOwner> FindWindowByTitle(std::string_view ansiTitle);

}  // namespace platform::windows
