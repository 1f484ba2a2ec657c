// A stand-in for a program the product starts, which records how it was started: each start
// appends its arguments, joined by blanks, as one line to a record file.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Puts the recorder into `folder` under the system's program name `program`
// ("AutoUpgrader.exe"), as the host names that program, recording into `record`. False when
// it cannot.
bool PutArgumentRecorder(const std::filesystem::path& folder, const std::string& program,
                         const std::filesystem::path& record);

}  // namespace testing_support
