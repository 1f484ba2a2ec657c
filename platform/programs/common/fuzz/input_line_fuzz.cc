// Whatever a stand-in program's standard input holds, the line it reads is the input's first
// line, without its line end, cut at kMaxInputLine bytes and at a NUL byte, and never more.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "input_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* input = ::fmemopen(bytes.data(), bytes.size(), "r");
  if (input == nullptr) std::abort();
  const std::string line = stand_in::ReadInputLine(input);
  std::fclose(input);

  std::string_view expected(bytes);
  expected = expected.substr(0, expected.find('\n'));
  expected = expected.substr(0, stand_in::kMaxInputLine);
  expected = expected.substr(0, expected.find('\0'));
  while (!expected.empty() && expected.back() == '\r') expected.remove_suffix(1);
  if (line != expected) std::abort();
  return 0;
}
