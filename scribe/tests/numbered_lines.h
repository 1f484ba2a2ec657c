// Lines that say who wrote them, for tests with many writers on one log at once.
#pragma once

#include <string>

#include "scribe/scribe.h"

namespace scribe::testing {

// Long, and with GBK text whose trail byte is 0x5C, so that a line split by another
// writer's bytes cannot pass for a whole one.
inline const std::string& NumberedLinePadding() {
  static const std::string padding = [] {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "衆x";
    return text;
  }();
  return padding;
}

inline void WriteNumberedLine(const char* dir, const char* file, int writer, int line) {
  ScribeInfo(dir, file, "writer %d line %d %s", writer, line, NumberedLinePadding().c_str());
}

}  // namespace scribe::testing
