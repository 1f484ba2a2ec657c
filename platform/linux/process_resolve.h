// Finding the executable a system program name ("cmd.exe", "C:\x\cmdIKE.exe") names on
// this host. Shared by the process facility and the command-interpreter stand-in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_host {

// The host name of a program: a trailing ".exe" (any case) dropped, then the ANSI path
// made a host path ("C:\" is the system drive root).
std::string HostProgramName(std::string_view ansiName);

// The folder of the running program, from /proc/self/exe; empty when unknown.
std::string RunningProgramFolder();

// The folders of PATH, in order; the system's default search path when PATH is unset.
// Empty entries (which would mean the working folder) are left out.
std::vector<std::string> SearchPathFolders();

// The executable `hostName` names: a name holding a '/' as it is, a bare name in the first
// of `folders` that holds a regular file of that name this process may execute. Empty when
// there is none.
std::string FindExecutable(const std::string& hostName, const std::vector<std::string>& folders);

}  // namespace platform::linux_host
