#include "platform/elevation.h"

#include <string>

#include "platform/process.h"
#include "win32.h"

namespace platform::elevation {
namespace {

// Before Vista a token has no elevation: an administrator's token is a member of the
// Administrators group, and that is the right the programs need.
bool IsAdministratorsMember() {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!::AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  const bool answered = ::CheckTokenMembership(nullptr, administrators, &member);
  ::FreeSid(administrators);
  return answered && member;
}

std::string RunningProgramPath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The process's command line without the program: argv[0] ends at the first blank outside
// double quotes, with no escapes (the C runtime's rule for it).
std::string ParametersOfThisProcess() {
  const std::string_view line = ::GetCommandLineA();
  std::size_t at = 0;
  bool quoted = false;
  for (; at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t')); ++at) {
    if (line[at] == '"') quoted = !quoted;
  }
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return std::string(line.substr(at));
}

}  // namespace

bool IsElevated() {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool answered = ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
  const DWORD error = ::GetLastError();
  ::CloseHandle(token);
  if (answered) return elevation.TokenIsElevated != 0;
  return error == ERROR_INVALID_PARAMETER && IsAdministratorsMember();
}

// The system's consent prompt ("runas" through the shell) starts the program again with the
// same command line; the desktop and session are the user's own, so nothing is passed on.
Relaunch RelaunchElevated() {
  process::StartRequest request;
  request.program = RunningProgramPath();
  if (request.program.empty()) return Relaunch::Unavailable;
  request.parameters = ParametersOfThisProcess();
  request.verb = process::Verb::RunAs;
  request.show = process::Show::Normal;
  return process::Start(request) == process::kSuccess ? Relaunch::Started : Relaunch::Unavailable;
}

}  // namespace platform::elevation
