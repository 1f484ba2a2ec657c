// The tests' installation on Windows (under Wine): copies of the cipher library, the route
// list and cmdIKE beside the engine, cmdIKE behind a recorder of its command lines, and the
// test double of rasapi32 beside every program that dials.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "installed_engine_host.h"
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
}

void SetVariable(const char* name, const std::string& value) { ::_putenv_s(name, value.c_str()); }

bool DialInAnotherProcess(const std::string& entry) {
  return testing_support::RunWithInput(Installed().installDir / "real" / "cmdIKE.exe", entry + " player", "pw\r\n") == 0;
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
