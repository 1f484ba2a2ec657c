// The tests' installation on Windows (under Wine): copies of the cipher library, the route
// list and cmdIKE beside the engine, cmdIKE behind a recorder of its command lines, and the
// test double of rasapi32 beside every program that dials.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "installed_engine_host.h"
// The double's machine file (with the system's headers, winsock2 before windows).
#include "machine.h"
#include "testing/files.h"
#include "testing/program_run.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

void CopyFromStage(const char* file, const fs::path& folder) {
  fs::copy_file(fs::path(KESTRO_STAGE_DIR) / file, folder / file, fs::copy_options::overwrite_existing);
}

}  // namespace

void IsolateNetwork(Installation& installed) {
  // Route changes under Wine pass to Wine's IP Helper, which leaves the host's table alone.
  installed.isolated = false;
  installed.whyNotIsolated = "under Wine the engine's route changes reach no table";
}

void InstallPrograms(const Installation& installed) {
  CopyFromStage("KestroTriple.dll", installed.installDir);
  // The route list, where the build stages one (its enciphering tool is not built for
  // Windows yet); without it the engine adds no list routes, as it does on a system
  // whose list is missing.
  if (fs::exists(fs::path(KESTRO_STAGE_DIR) / "ArraySet.acl")) CopyFromStage("ArraySet.acl", installed.installDir);
  const fs::path real = installed.installDir / "real";
  fs::create_directories(real);
  CopyFromStage("cmdIKE.exe", real);
  fs::copy_file(RAS_DOUBLE_PATH, real / "rasapi32.dll");
  fs::copy_file(COMMAND_RECORDER_PATH, installed.installDir / "cmdIKE.exe");
  SetVariable("KESTRO_COMMAND_LOG", installed.commandLog.string());
  // Route changes go to the IP Helper double's machine (testing/windows/iphlpapi_double),
  // never to the host's: one ethernet link with its gateway until a test sets up its own.
  const fs::path machineFile = installed.installDir.parent_path() / "machine.txt";
  SetVariable(iphlpapi_double::kTableVariable, machineFile.string());
  iphlpapi_double::Machine machine;
  machine.routes = {iphlpapi_double::Row("0.0.0.0", "0.0.0.0", "198.18.0.1", 2, 10)};
  machine.adapters = {{2, MIB_IF_TYPE_ETHERNET, {0x02, 0x00, 0x5E, 0x10, 0x00, 0x01},
                       {{"198.18.0.2", "255.255.255.0"}}, "198.18.0.1", "{ethernet}", "Ethernet"}};
  std::ofstream(machineFile, std::ios::binary) << iphlpapi_double::Format(machine);
}

void SetVariable(const char* name, const std::string& value) { ::_putenv_s(name, value.c_str()); }

bool DialInAnotherProcess(const std::string& entry) {
  const long status =
      testing_support::RunWithInput(Installed().installDir / "real" / "cmdIKE.exe", entry + " player", "pw\r\n");
  // A failed dial says how it failed, in cmdIKE's own words.
  if (status != 0) {
    std::fprintf(stderr, "cmdIKE %s ended with %ld:\n%s\n", entry.c_str(), status,
                 testing_support::ReadFileBytes(ConsoleOutputFile()).c_str());
  }
  return status == 0;
}

fs::path ConsoleOutputFile() { return "C:\\3.txt"; }

std::string ConsoleBytes(const std::string& ansi) { return ansi; }

std::string SettingsLine(const std::string& key, const std::string& value) {
  return key + "=" + value.substr(std::min(value.find_first_not_of(' '), value.size()));
}

bool MakeFifoAt(const fs::path&, std::string& whyNot) {
  whyNot = "Windows has no FIFOs in its file system";
  return false;
}

}  // namespace engine_test
