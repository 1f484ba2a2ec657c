#include "platform/power.h"

#include <string>

#include "platform/fs.h"
#include "platform/places.h"
#include "win32.h"

namespace platform::power {
namespace {

// A restart needs the shutdown privilege enabled in the process's token first; the system
// grants it to the user but leaves it off.
bool EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled = ::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid) &&
                 ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
  // AdjustTokenPrivileges succeeds without enabling a privilege the token lacks; only the
  // last error tells.
  enabled = enabled && ::GetLastError() == ERROR_SUCCESS;
  ::CloseHandle(token);
  return enabled;
}

}  // namespace

bool RequestRestart() {
  const std::string log = places::PowerLogOverride();
  if (!log.empty()) return fs::AppendToFile(log, "restart\n");
  return EnableShutdownPrivilege() &&
         ::ExitWindowsEx(EWX_REBOOT, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED) != FALSE;
}

}  // namespace platform::power
