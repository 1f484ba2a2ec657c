// The update check that runs while the login window says "正在检查更新......": the two
// manifests of the control server, the updater started when the running version is listed,
// and the announcement kept for the rest of the run. Sign-in waits for the check to finish.
#pragma once

#include <cstdint>
#include <string>

namespace core {

inline constexpr const char* kClientVersion = "3.0.1.3";
inline constexpr const char* kUpdaterProgram = "AutoUpgrader.exe";
// Manifest values are read into a 1024-byte field.
inline constexpr std::size_t kMaxManifestValueBytes = 1023;

// The announcement of the version manifest ("NTIFY_" keys); empty fields when none came.
struct Announcement {
  std::string title;
  std::string content;
  std::string url;
  std::string lastDay;  // compares as a string with the service's dates
};

// What the updater is told about the running client.
struct UpdaterContext {
  std::uint64_t homeFrameHandle = 0;
  long processId = 0;
};

// Downloads both manifests into `installDirectory`, reads and deletes them, starts the
// updater once for every "SUPPORT" entry equal to kClientVersion, keeps the announcement,
// and answers how many times the updater was asked to start. Does not touch the finished
// flag. Any thread; at most one check runs at a time.
int RunUpdateCheck(const std::string& installDirectory, const UpdaterContext& context);

// The updater's command line: the new-version manifest's address, the version, the program
// file name, the home frame's handle, 2 and the process id.
std::string UpdaterParameters(const UpdaterContext& context);

// Set once the check has finished (whatever it found), for the rest of the run. Any thread.
bool UpdateCheckFinished();
void SetUpdateCheckFinished(bool finished);

// A copy of the announcement the last check kept. Any thread.
Announcement CurrentAnnouncement();

}  // namespace core
