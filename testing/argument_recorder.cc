#include "testing/argument_recorder.h"

#include <fstream>

namespace testing_support {

// A shell script under the program's name without ".exe", as the Linux layer starts "X.exe".
bool PutArgumentRecorder(const std::filesystem::path& folder, const std::string& program,
                         const std::filesystem::path& record) {
  std::string name = program;
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  const std::filesystem::path script = folder / name;
  {
    std::ofstream out(script, std::ios::trunc);
    out << "#!/bin/sh\necho \"$@\" >> '" << record.string() << "'\n";
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::permissions(script, std::filesystem::perms::owner_all, error);
  return !error;
}

}  // namespace testing_support
