// A folder of the fuzzing process for harnesses whose parser reads a file: created at the
// first use, removed at exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace testing_support {

class FuzzScratch {
 public:
  static FuzzScratch& Get() {
    static FuzzScratch scratch;
    return scratch;
  }
  ~FuzzScratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Path(std::string_view name) const { return (folder_ / name).string(); }

  // Writes `bytes` as the file `name` of the folder; its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::string path = Path(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  FuzzScratch()
      : folder_(std::filesystem::temp_directory_path() / ("kestro-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder_);
  }

  std::filesystem::path folder_;
};

}  // namespace testing_support
