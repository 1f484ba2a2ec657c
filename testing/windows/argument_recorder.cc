#include "testing/argument_recorder.h"

#include <windows.h>

#include <fstream>

namespace testing_support {

// A copy of the recorder program under the program's own name, with the record file's path
// beside it in "<program>.record".
bool PutArgumentRecorder(const std::filesystem::path& folder, const std::string& program,
                         const std::filesystem::path& record) {
  const std::filesystem::path copy = folder / program;
  if (!::CopyFileW(std::filesystem::path(KESTRO_ARGUMENT_RECORDER).wstring().c_str(), copy.c_str(), FALSE)) {
    return false;
  }
  std::ofstream sidecar(std::filesystem::path(copy.wstring() + L".record"), std::ios::binary | std::ios::trunc);
  sidecar << record.string();
  return static_cast<bool>(sidecar);
}

}  // namespace testing_support
