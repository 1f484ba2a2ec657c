// On Windows the windows themselves are the record: a top-level window is found by its exact
// title (FindWindowExA, then its text compared byte for byte) and its owner by
// GetWindowThreadProcessId; the handle id found is the window's handle (HWND). The
// framework's backend gives each window its title, so registering only checks the title's
// bound and keeps which ids this process registered, for RetitleWindow's answer; nothing is
// written anywhere.
#include "platform/windows.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "win32.h"

namespace platform::windows {
namespace {

std::mutex registeredMutex;
std::set<std::uint64_t>& Registered() {
  static std::set<std::uint64_t> ids;
  return ids;
}

bool TitleFits(std::string_view title) { return title.size() <= kMaxTitleBytes; }

}  // namespace

bool RegisterWindow(std::uint64_t handleId, std::string_view ansiTitle) {
  if (!TitleFits(ansiTitle)) return false;
  std::lock_guard<std::mutex> lock(registeredMutex);
  Registered().insert(handleId);
  return true;
}

bool RetitleWindow(std::uint64_t handleId, std::string_view ansiTitle) {
  if (!TitleFits(ansiTitle)) return false;
  std::lock_guard<std::mutex> lock(registeredMutex);
  return Registered().contains(handleId);
}

void UnregisterWindow(std::uint64_t handleId) {
  std::lock_guard<std::mutex> lock(registeredMutex);
  Registered().erase(handleId);
}

// An empty title names no window: the system has many untitled ones, none of them ours.
std::optional<WindowOwner> FindWindowByTitle(std::string_view ansiTitle) {
  if (ansiTitle.empty() || !TitleFits(ansiTitle) || ansiTitle.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string title(ansiTitle);
  // The system compares titles without regard to case: of the windows it names, the first
  // whose title is exactly these bytes.
  HWND window = nullptr;
  std::string text(kMaxTitleBytes + 2, '\0');
  while ((window = ::FindWindowExA(nullptr, window, nullptr, title.c_str())) != nullptr) {
    const int length = ::GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    if (std::string_view(text.data(), static_cast<std::size_t>(std::max(length, 0))) == ansiTitle) break;
  }
  if (window == nullptr) return std::nullopt;
  DWORD pid = 0;
  if (::GetWindowThreadProcessId(window, &pid) == 0) return std::nullopt;
  WindowOwner owner;
  owner.pid = static_cast<long>(pid);
  owner.handleId = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
  return owner;
}

}  // namespace platform::windows
