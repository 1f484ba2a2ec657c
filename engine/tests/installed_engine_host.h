// The host's part of the tests' installation of the engine (tests/<host>/, chosen by the
// build): what stands beside the engine, how the process's environment is set, and the
// host's ways of reaching a connection or a file that the tests share.
#pragma once

#include <filesystem>
#include <string>

#include "installed_engine.h"

namespace engine_test {

// Keeps the engine's route changes off the machine's table where the host lets a test do
// so; runs while the process still has one thread.
void IsolateNetwork(Installation& installed);

// Puts the cipher library, the route list and the stand-in programs beside the engine; the
// console dialer through a wrapper that records its arguments in the command log.
void InstallPrograms(const Installation& installed);

// Sets a variable of the process's environment, as the engine and its children see it.
void SetVariable(const char* name, const std::string& value);

// Connects `entry` from another process (the console dialer of this host), as another
// program would; true when it connected.
bool DialInAnotherProcess(const std::string& entry);

// Where the console dialer's output file "C:\3.txt" lies on this host.
std::filesystem::path ConsoleOutputFile();

// What the console facility writes into a pipe for the ANSI text `ansi`: UTF-8 on Linux,
// the ANSI bytes themselves on Windows.
std::string ConsoleBytes(const std::string& ansi);

// The line the host's private-profile routines write for `key` = `value`: the value as given
// on Linux; on Windows the system's routines (Wine's at least) drop its leading blanks.
std::string SettingsLine(const std::string& key, const std::string& value);

// Makes a FIFO at `path`; false, with the reason, where the host has none.
bool MakeFifoAt(const std::filesystem::path& path, std::string& whyNot);

}  // namespace engine_test
