/*
 * Copies a file into a string in binary mode, so that no byte is translated.
 */
#include "testing/files.h"

#include <fstream>
#include <iterator>

namespace testing_support {

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
