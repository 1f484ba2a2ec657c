#include "installed_engine.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "common/status_keys.h"
#include "installed_engine_host.h"
#include "platform/profile.h"
#include "testing/files.h"
#include "testing/scripted_dialer.h"

namespace engine_test {
namespace {

namespace fs = std::filesystem;

Installation Create() {
  fs::path base = fs::temp_directory_path() / ("kestro-engine-test-" + std::to_string(std::random_device()()));
  fs::remove_all(base);
  Installation installed{base / "Kestro", base / "system", base / "scripts", base / "commands.log", false, {}};
  fs::create_directories(installed.installDir);
  IsolateNetwork(installed);
  fs::create_directories(installed.scriptsDir);
  InstallPrograms(installed);

  SetVariable("KESTRO_INSTALL_DIR", installed.installDir.string());
  SetVariable("KESTRO_SYSTEM_ROOT", installed.systemRoot.string());
  SetVariable("KESTRO_DIALER", testing_support::ScriptedDialerPath());
  SetVariable("KESTRO_DIAL_SCRIPTS", installed.scriptsDir.string());
  // Ten seconds of the engine's rules pass in two; every rule keeps its proportions.
  SetVariable("KESTRO_TIME_SCALE", "0.2");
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
