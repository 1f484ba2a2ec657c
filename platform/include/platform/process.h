// Starting the outside programs the system names ("cmd.exe", "cmdIKE.exe", ...). A name
// without a folder is looked for in the calling module's folder, then the running program's,
// then the host's search path; "X.exe" names the executable "X". Parameters are one text,
// split into arguments by the Windows command-line rules and never handed to a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::process {

enum class Verb { Open, RunAs };
enum class Show { Hidden, Normal };

inline constexpr long kSuccess = 0;
inline constexpr long kFileNotFound = 2;
inline constexpr long kAccessDenied = 5;
inline constexpr long kCancelled = 1223;  // elevation refused

struct StartRequest {
  std::string program;     // ANSI; "cmd.exe", "C:\x\cmdIKE.exe", an absolute host path, ...
  std::string parameters;  // ANSI, one text in the Windows form
  Verb verb = Verb::Open;
  Show show = Show::Hidden;  // console programs have no window here; kept for the system's calls
  // Bytes written to the program's standard input, which is then closed; secrets travel
  // here, never among the parameters, which every local user can read.
  std::string input;
};

// Starts the program and returns without waiting for it. "runas" needs an administrator
// (root here); for anyone else it answers kCancelled, as a refused elevation does.
long Start(const StartRequest& request);

// The arguments of a Windows command line (backslashes and double quotes as the C runtime
// reads them).
std::vector<std::string> SplitCommandLine(std::string_view parameters);

// A text quoted so that SplitCommandLine gives it back as exactly one argument.
std::string QuoteArgument(std::string_view argument);

// True when `path` ("C:\x\Kestro.exe") names a program file that is there.
bool ProgramExists(std::string_view path);

// The ids of the running processes whose program file is named `name` ("Kestro.exe" names
// the executable "Kestro"; compared without regard to ASCII case), in ascending order.
std::vector<int> FindByName(std::string_view name);

// The ids of the running processes whose program is the file at `path` ("C:\x\Kestro.exe"),
// whatever path they were started by, in ascending order; none when the file is not there.
std::vector<int> FindByProgram(std::string_view path);

// Ends the process at once, as the system's terminate does. False when it is not running
// or may not be ended.
bool Terminate(int pid);

// True while the process runs; one that has ended counts as ended even before it is reaped.
bool IsRunning(int pid);

// True when this is a 32-bit process on a 64-bit system.
bool IsWow64Process();

}  // namespace platform::process
