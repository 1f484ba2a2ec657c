#include "input_line.h"

#include <cstddef>
#include <cstdio>

namespace stand_in {

std::string ReadInputLine() {
  constexpr std::size_t kMaxInputLine = 1024;
  char buffer[kMaxInputLine + 1];
  if (std::fgets(buffer, sizeof buffer, stdin) == nullptr) return {};
  std::string line(buffer);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

}  // namespace stand_in
