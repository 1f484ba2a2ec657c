// One of several processes appending to the same log at once.
// Usage: scribe_log_writer DIR FILE WRITER COUNT
#include <cstdlib>

#include "numbered_lines.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int writer = std::atoi(argv[3]);
  const int count = std::atoi(argv[4]);
  for (int line = 0; line < count; ++line) {
    scribe::testing::WriteNumberedLine(argv[1], argv[2], writer, line);
  }
  return 0;
}
