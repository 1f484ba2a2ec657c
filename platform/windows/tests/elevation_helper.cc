// elevation_helper report FILE
//   writes "elevated" or "not elevated" to FILE, as the process sees its rights;
// elevation_helper parent FILE
//   writes the program file name of the process that started it to FILE;
// elevation_helper relaunch FILE ARGUMENTS...
//   the first start (FILE missing) writes "asked" to FILE and asks to be started again with
//   administrator rights; that copy (FILE present) appends its arguments, one a line, and "done".
// The rights tests' companion program: it carries the administrator manifest.
#include <cstdio>
#include <string>

#include "platform/elevation.h"
#include "win32.h"
// After the system's header, which it needs for its types.
#include <tlhelp32.h>

namespace {

bool Write(const char* file, const char* mode, const std::string& text) {
  std::FILE* out = std::fopen(file, mode);
  if (out == nullptr) return false;
  const bool written = std::fputs(text.c_str(), out) >= 0;
  return std::fclose(out) == 0 && written;
}

// The program file name of the process that started this one; empty when it has ended.
std::string ParentName() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  std::string name;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (parent != 0 && entry.th32ProcessID == parent) name = entry.szExeFile;
  }
  CloseHandle(snapshot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const char* file = argv[2];
  if (mode == "report") {
    return Write(file, "wb", platform::elevation::IsElevated() ? "elevated" : "not elevated") ? 0 : 1;
  }
  if (mode == "parent") return Write(file, "wb", ParentName() + "\n") ? 0 : 1;
  if (mode != "relaunch") return 2;
  if (std::FILE* present = std::fopen(file, "r")) {
    std::fclose(present);
    std::string lines;
    for (int i = 3; i < argc; ++i) lines += std::string(argv[i]) + "\n";
    return Write(file, "ab", lines + "done\n") ? 0 : 1;
  }
  if (!Write(file, "wb", "asked\n")) return 1;
  return platform::elevation::RelaunchElevated() == platform::elevation::Relaunch::Started ? 0 : 3;
}
