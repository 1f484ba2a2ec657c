#include "installed_engine.h"

#include <gtest/gtest.h>
#include <stdlib.h>


#include <fstream>
#include <random>
#include <thread>

#include "common/status_keys.h"
#include "platform/profile.h"
#include "testing/files.h"
#include "testing/netns.h"
#include "testing/scripted_dialer.h"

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

Installation Create() {
  fs::path base = fs::temp_directory_path() / ("kestro-engine-test-" + std::to_string(std::random_device()()));
  fs::remove_all(base);
  Installation installed{base / "Kestro", base / "system", base / "scripts", base / "commands.log", false, {}};
  fs::create_directories(installed.installDir);
  // The engine's stop removes routes, and these tests bring up links: the process takes a
  // network namespace of its own (while it still has one thread), so nothing here touches
  // the machine's table, with known DNS servers. Without root the engine's route changes
  // are refused anyway, and the tests that need the namespace are skipped.
  installed.isolated = testing_support::IsolateProcessNetwork(
      "nameserver 198.18.0.53\nnameserver 198.18.0.54\n", installed.whyNotIsolated);
  fs::create_directories(installed.scriptsDir);
  for (const char* file : {"libKestroTriple.so", "rasdial", "ArraySet.acl"}) {
    fs::create_symlink(fs::path(KESTRO_STAGE_DIR) / file, installed.installDir / file);
  }
  InstallRecordingWrapper(installed, "cmd");
  InstallRecordingWrapper(installed, "cmdIKE");

  ::setenv("KESTRO_INSTALL_DIR", installed.installDir.c_str(), 1);
  ::setenv("KESTRO_SYSTEM_ROOT", installed.systemRoot.c_str(), 1);
  ::setenv("KESTRO_DIALER", testing_support::ScriptedDialerPath().c_str(), 1);
  ::setenv("KESTRO_DIAL_SCRIPTS", installed.scriptsDir.c_str(), 1);
  // Ten seconds of the engine's rules pass in two; every rule keeps its proportions.
  ::setenv("KESTRO_TIME_SCALE", "0.2", 1);
  return installed;
}

}  // namespace

const Installation& Installed() {
  static const Installation installed = Create();
  return installed;
}

namespace {

// A stop thread or command of the last test may still write into a folder for a moment: the
// removal is tried again until nothing is left.
void RemoveOnceSettled(const fs::path& path) {
  std::error_code error;
  for (int tries = 0; tries < 50 && fs::exists(path); ++tries) {
    if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    fs::remove_all(path, error);
  }
}

}  // namespace

// The folders are made before main, while the process has one thread, and removed when the
// tests are done.
class InstallationCleanUp : public ::testing::Environment {
 public:
  void TearDown() override { RemoveOnceSettled(Installed().installDir.parent_path()); }
};
[[maybe_unused]] ::testing::Environment* const kInstallation =
    (Installed(), ::testing::AddGlobalTestEnvironment(new InstallationCleanUp));

void ResetInstallation() {
  const Installation& installed = Installed();
  fs::remove(installed.installDir / "user.ini");
  RemoveOnceSettled(installed.installDir / "log");
  fs::remove(installed.commandLog);
  RemoveOnceSettled(installed.systemRoot);
  for (const auto& entry : fs::directory_iterator(installed.scriptsDir)) RemoveOnceSettled(entry.path());
}

void WriteScript(const std::string& server, const std::string& script) {
  testing_support::WriteDialScript(Installed().scriptsDir, server, script);
}

std::string DialerLog(const std::string& server) {
  std::string all;
  for (const std::string& line : testing_support::ReadDialLog(Installed().scriptsDir, server)) all += line + "\n";
  return all;
}

std::string Status(const std::string& key) {
  return platform::profile::ReadString((Installed().installDir / "user.ini").string(),
                                       common::status::kSection, key, "missing");
}

std::string LogText() {
  return testing_support::ReadFileBytes(Installed().installDir / "log" / "Acceleration.log");
}

std::string CommandLog() { return testing_support::ReadFileBytes(Installed().commandLog); }

int CountOf(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 600; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

}  // namespace engine_test
