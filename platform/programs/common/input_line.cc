/*
 * Reads once with fgets into a fixed buffer, then strips every trailing CR and LF, however many.
 */
#include "input_line.h"

namespace stand_in {

std::string ReadInputLine(std::FILE* input) {
  char buffer[kMaxInputLine + 1];
  if (std::fgets(buffer, sizeof buffer, input) == nullptr) return {};
  std::string line(buffer);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace stand_in
