// Reading what the product wrote, byte for byte.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// The whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& file);

}  // namespace testing_support
