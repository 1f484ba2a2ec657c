// The engine as the tests run it: in a temporary install folder of its own (with the
// stand-in programs and the cipher library beside it), with every system place, the dialer
// and its scripts inside temporary folders, and the scaled clock. The process's environment
// is set once, before the engine resolves its surroundings.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace engine_test {

struct Installation {
  std::filesystem::path installDir;   // the engine's folder: user.ini, log\, programs
  std::filesystem::path systemRoot;   // KESTRO_SYSTEM_ROOT
  std::filesystem::path scriptsDir;   // KESTRO_DIAL_SCRIPTS
  std::filesystem::path commandLog;   // argument lines of every cmd and cmdIKE started
  bool isolated = false;              // in a network namespace of the process's own
  std::string whyNotIsolated;
};

const Installation& Installed();

// Empties the settings file, the log, the command log, the scripts and the system places,
// so a test starts from nothing.
void ResetInstallation();

// Writes the scripted dialer's script for a server address.
void WriteScript(const std::string& server, const std::string& script);

// What the scripted dialer recorded for a server address (one line per run).
std::string DialerLog(const std::string& server);

std::string Status(const std::string& key);  // "missing" when absent
std::string LogText();                       // the acceleration log, GBK
std::string CommandLog();  // "cmd ARGS" when one starts, "end cmd" when it ends

int CountOf(const std::string& text, const std::string& part);

// Polls until `done` holds or a generous real-time limit passes; false on the limit.
bool WaitUntil(const std::function<bool()>& done);

}  // namespace engine_test
