// What the log writer's tests share: a fresh folder per test and readers of what was logged.
#pragma once

#include <gtest/gtest.h>

#include "testing/files.h"
#include "testing/temp_dir.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace scribe::testing {

// The shape of the time stamp "[yyyy-mm-dd hh:mm:ss:cc]"; '9' stands for any digit.
inline constexpr std::string_view kStampShape = "[9999-99-99 99:99:99:99]";

// True when `line` opens with a time stamp of that shape.
inline bool StartsWithStamp(std::string_view line) {
  if (line.size() < kStampShape.size()) return false;
  for (std::size_t i = 0; i < kStampShape.size(); ++i) {
    const bool matches = kStampShape[i] == '9' ? line[i] >= '0' && line[i] <= '9'
                                               : line[i] == kStampShape[i];
    if (!matches) return false;
  }
  return true;
}

// The lines of a log without their "\r\n"; a failure when the log does not end with one.
inline std::vector<std::string> LogLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start != bytes.size()) ADD_FAILURE() << "log ends without CRLF: " << bytes.substr(start);
  return lines;
}

// Every file and folder below `folder`, at any depth.
inline std::size_t EntriesBelow(const std::filesystem::path& folder) {
  const std::filesystem::recursive_directory_iterator entries(folder);
  return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// A test with a folder of its own under the host's temporary folder, removed afterwards.
class LogFolderTest : public ::testing::Test {
 protected:
  // The folder as the product writes paths. The host's temporary folder is plain ASCII, so
  // the ANSI spelling and the host's are the same bytes.
  std::string Root() const { return folder_.path().string(); }

  const std::filesystem::path& RootPath() const { return folder_.path(); }

  std::size_t EntriesBelowRoot() const { return EntriesBelow(folder_.path()); }

 private:
  testing_support::TempDir folder_;
};

}  // namespace scribe::testing
