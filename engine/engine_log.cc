#include "engine_log.h"

#include <cstdarg>
#include <cstdio>

#include "environment.h"
#include "scribe/scribe.h"

namespace engine {

void Log(const char* format, ...) {
  // The log writer cuts a message at 1023 bytes; formatting here to the same size keeps the
  // variable arguments in one place.
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  const Environment& environment = EngineEnvironment();
  ScribeInfo(environment.logDirectory.c_str(), kLogFile, "%s", message);
}

void CreateLogFolder() {
  CreateLogDir(EngineEnvironment().logDirectory.c_str(), kLogFile);
}

}  // namespace engine
