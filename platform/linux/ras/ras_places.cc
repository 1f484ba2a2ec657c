/*
 * Derives the facility's paths from the places module and creates folders level by level. Folders
 * are translated by HostPath before they reach mkdir, while the two ini paths stay as
 * StateDirectory gives them.
 */
#include "ras/ras_places.h"

#include <sys/stat.h>

#include <cerrno>

#include "host_path.h"
#include "platform/places.h"

namespace platform::ras_host {

std::string PhonebookFile() { return places::StateDirectory() + "/phonebook.ini"; }

std::string CredentialsFile() { return places::StateDirectory() + "/credentials.ini"; }

bool CreateStateFolder() { return CreateFolders(linux_host::HostPath(places::StateDirectory())); }

std::string RecordFolder() { return linux_host::HostPath(places::RuntimeDirectory()) + "/ras"; }

bool CreateFolders(const std::string& hostPath) {
  if (hostPath.empty()) return false;
  // "/run/kestro" yields "/run", then the whole path once find returns npos. Starting at 1 skips
  // the leading slash.
  for (std::size_t slash = hostPath.find('/', 1);; slash = hostPath.find('/', slash + 1)) {
    std::string folder = hostPath.substr(0, slash);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST is also the answer for a plain file, hence this check.
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform::ras_host
