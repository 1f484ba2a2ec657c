/*
 * Gives a test a folder of its own under the system's temporary path, made on construction and
 * removed with its contents on destruction.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "testing/temp_dir.h"

namespace testing_support {

TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        base / ("kestro-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(::GetTickCount()) + "-" + std::to_string(attempt));
    // Creation fails when the name is already taken, so success means this object made the folder;
    // otherwise the next attempt number gives a new name.
    if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("no temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may leave read-only files behind: the system will not delete those.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    ::SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
