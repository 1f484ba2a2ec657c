// The tests' installation on Linux: a network namespace of the process's own, the stand-ins
// linked in from the build's installation folder, shell wrappers that record commands.
#include <stdlib.h>

#include <cstdlib>
#include <fstream>

#include "installed_engine_host.h"
#include "platform/ansi.h"
#include "testing/host_faults.h"
#include "testing/netns.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

// A stand-in started by its system name records its arguments, runs the real one and
// records that it ended.
void InstallRecordingWrapper(const Installation& installed, const std::string& program) {
  fs::path wrapper = installed.installDir / program;
  std::string log = "'" + installed.commandLog.string() + "'";
  std::ofstream(wrapper) << "#!/bin/sh\n"
                         << "echo \"" << program << " $*\" >> " << log << "\n"
                         << "'" << (fs::path(KESTRO_STAGE_DIR) / program).string() << "' \"$@\"\n"
                         << "status=$?\n"
                         << "echo \"end " << program << "\" >> " << log << "\n"
                         << "exit $status\n";
  fs::permissions(wrapper, fs::perms::owner_all);
}

}  // namespace

void IsolateNetwork(Installation& installed) {
  // The engine's stop removes routes, and these tests bring up links: the process takes a
  // network namespace of its own (while it still has one thread), so nothing here touches
  // the machine's table, with known DNS servers. Without root the engine's route changes
  // are refused anyway, and the tests that need the namespace are skipped.
  installed.isolated = testing_support::IsolateProcessNetwork(
      "nameserver 198.18.0.53\nnameserver 198.18.0.54\n", installed.whyNotIsolated);
}

void InstallPrograms(const Installation& installed) {
  for (const char* file : {"libKestroTriple.so", "rasdial", "ArraySet.acl"}) {
    fs::create_symlink(fs::path(KESTRO_STAGE_DIR) / file, installed.installDir / file);
  }
  InstallRecordingWrapper(installed, "cmd");
  InstallRecordingWrapper(installed, "cmdIKE");
}

void SetVariable(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

bool DialInAnotherProcess(const std::string& entry) {
  const std::string rasdial = (Installed().installDir / "rasdial").string() + " " + entry + " player pw >/dev/null";
  return std::system(rasdial.c_str()) == 0;
}

fs::path ConsoleOutputFile() { return Installed().systemRoot / "var/lib/kestro/c/3.txt"; }

std::string ConsoleBytes(const std::string& ansi) { return platform::ansi::ToUtf8(ansi); }

std::string SettingsLine(const std::string& key, const std::string& value) { return key + "=" + value; }

bool MakeFifoAt(const fs::path& path, std::string& whyNot) {
  if (testing_support::MakeFifo(path)) return true;
  whyNot = "no FIFO could be made";
  return false;
}

}  // namespace engine_test
