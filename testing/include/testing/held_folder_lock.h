// The lock every writer of the files in a folder takes (the platform layer's folder lock),
// held by a test, so that a writer can be caught waiting for it.
#pragma once

#include <string>

namespace testing_support {

class HeldFolderLock {
 public:
  explicit HeldFolderLock(const std::string& folder);
  ~HeldFolderLock();
  HeldFolderLock(const HeldFolderLock&) = delete;
  HeldFolderLock& operator=(const HeldFolderLock&) = delete;

  bool held() const { return fd_ >= 0 && !id_.empty(); }
  void Release();
  // True while someone waits for the lock.
  bool Awaited() const;

 private:
  int fd_;
  std::string id_;  // the folder as /proc/locks names it: " MAJOR:MINOR:INODE "
};

}  // namespace testing_support
