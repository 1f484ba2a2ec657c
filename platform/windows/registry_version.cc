// VersionOf on Windows: the system tells a change under a key through RegNotifyChangeKeyValue,
// not through a file's status. One watch per hive over its whole tree, on an event of its own;
// the version is the number of changes seen, so it moves after a write (by any thread or
// process) and stays put otherwise. A watch the system drops (its thread ended before Windows
// 8, or arming failed) counts as a change each time it is looked at, so a watcher reads once
// too often, never once too few.
#include <cstdint>
#include <mutex>

#include "platform/registry.h"
#include "win32.h"

namespace platform::registry {
namespace {

// Windows 8 and later keep a watch after its thread ends; older systems refuse the flag.
constexpr DWORD kThreadAgnostic = 0x10000000;
constexpr DWORD kWatched = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;

struct HiveWatch {
  std::mutex mutex;
  HANDLE event = nullptr;
  bool armed = false;
  std::uint64_t changes = 0;
};

bool Arm(HKEY root, HANDLE event) {
  return ::RegNotifyChangeKeyValue(root, TRUE, kWatched | kThreadAgnostic, event, TRUE) == ERROR_SUCCESS ||
         ::RegNotifyChangeKeyValue(root, TRUE, kWatched, event, TRUE) == ERROR_SUCCESS;
}

}  // namespace

Version VersionOf(Hive hive) {
  static HiveWatch watches[2];
  const bool machine = hive == Hive::LocalMachine;
  HiveWatch& watch = watches[machine ? 0 : 1];
  std::lock_guard<std::mutex> lock(watch.mutex);
  if (watch.event == nullptr) watch.event = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (watch.armed && ::WaitForSingleObject(watch.event, 0) == WAIT_TIMEOUT) return Version{watch.changes, 0, 0};
  // The first look, a change, or a watch that is gone: count a change and watch again. A write
  // between the signal and the new watch happened before this answer, so the caller's read
  // that follows sees it.
  ++watch.changes;
  watch.armed = false;
  if (watch.event != nullptr && ::ResetEvent(watch.event)) {
    watch.armed = Arm(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, watch.event);
  }
  return Version{watch.changes, 0, 0};
}

}  // namespace platform::registry
