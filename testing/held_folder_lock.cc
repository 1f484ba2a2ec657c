#include "testing/held_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace testing_support {

HeldFolderLock::HeldFolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) Release();
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0) {
    char id[64];
    std::snprintf(id, sizeof id, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    id_ = id;
  }
}

HeldFolderLock::~HeldFolderLock() { Release(); }

void HeldFolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// The kernel lists each waiter of a lock with "->".
bool HeldFolderLock::Awaited() const {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    if (line.find(" -> FLOCK ") != std::string::npos && line.find(id_) != std::string::npos) return true;
  }
  return false;
}

}  // namespace testing_support
