#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/clock.h"
#include "platform/fs.h"
#include "scribe/scribe.h"
#include "stamp.h"

namespace {

// Messages are formatted into a buffer of this size; what does not fit is cut.
constexpr std::size_t kMessageBufferSize = 1024;

std::string LogFilePath(const char* dir, const char* file) {
  std::string path(dir);
  path += platform::fs::Separator();
  path += file;
  return path;
}

}  // namespace

void EmptyLogFile(const char* dir, const char* file) {
  platform::fs::TruncateFile(LogFilePath(dir, file));
}

void ScribeInfo(const char* dir, const char* file, const char* format, ...) {
  char message[kMessageBufferSize];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  if (length < 0) message[0] = '\0';

  // One append of the whole line: writers in other threads and processes share the file,
  // and a line written in pieces could be split by theirs.
  std::string line = scribe::FormatStamp(platform::clock::Now());
  line += message;
  line += "\r\n";
  platform::fs::AppendToFile(LogFilePath(dir, file), line);
}
