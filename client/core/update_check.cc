#include "core/update_check.h"

#include <atomic>
#include <mutex>

#include "common/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "service/endpoints.h"
#include "service/http_client.h"

namespace core {
namespace {

constexpr std::uint32_t kPauseBetweenReadsMs = 50;

std::atomic<bool> finished{false};
std::mutex announcementMutex;
Announcement announcement;
std::mutex checkMutex;  // one check at a time: both use the same two files

std::string ReadManifestValue(const std::string& file, const char* section, const char* key) {
  std::string value = platform::profile::ReadString(file, section, key, "");
  // The limit counts bytes, not characters.
  if (value.size() > kMaxManifestValueBytes) value.resize(kMaxManifestValueBytes);
  return value;
}

}  // namespace

std::string UpdaterParameters(const UpdaterContext& context) {
  return service::endpoints::NewVersionManifest() + " " + kClientVersion + " Kestro.exe " +
         std::to_string(context.homeFrameHandle) + " 2 " + std::to_string(context.processId);
}

int RunUpdateCheck(const std::string& installDirectory, const UpdaterContext& context) {
  std::lock_guard<std::mutex> lock(checkMutex);
  const std::string versionFile = installDirectory + "version.dat";
  const std::string newVersionFile = installDirectory + "newversion.dat";
  // Every download goes to the service: the client keeps no cache to clear first.
  service::DownloadToFile(service::endpoints::UpdateManifest(), versionFile);
  service::DownloadToFile(service::endpoints::NewVersionManifest(), newVersionFile);

  const std::string support = ReadManifestValue(newVersionFile, "VERSION", "SUPPORT");
  Announcement read;
  read.title = ReadManifestValue(versionFile, "MACRO", "NTIFY_TITLE");
  platform::clock::Sleep(kPauseBetweenReadsMs);
  read.content = ReadManifestValue(versionFile, "MACRO", "NTIFY_CONTENT");
  platform::clock::Sleep(kPauseBetweenReadsMs);
  read.url = ReadManifestValue(versionFile, "MACRO", "NTIFY_URL");
  platform::clock::Sleep(kPauseBetweenReadsMs);
  read.lastDay = ReadManifestValue(versionFile, "MACRO", "NTIFY_EXPIRE");
  platform::fs::DeleteFile(versionFile);
  platform::fs::DeleteFile(newVersionFile);

  int starts = 0;
  for (const std::string& entry : common::SplitText(support, ',')) {
    if (entry != kClientVersion) continue;
    platform::process::StartRequest request;
    request.program = installDirectory + kUpdaterProgram;
    request.parameters = UpdaterParameters(context);
    request.show = platform::process::Show::Normal;
    // As on the system, a start that fails goes unnoticed: the client carries on.
    platform::process::Start(request);
    ++starts;
  }
  {
    std::lock_guard<std::mutex> kept(announcementMutex);
    announcement = std::move(read);
  }
  return starts;
}

bool UpdateCheckFinished() { return finished.load(); }

void SetUpdateCheckFinished(bool value) { finished.store(value); }

Announcement CurrentAnnouncement() {
  std::lock_guard<std::mutex> lock(announcementMutex);
  return announcement;
}

}  // namespace core
