// Reading skin files as the system names them: '\' or '/' separators, any letter case.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/fs.h"
#include "ui/skin.h"

namespace ui {
// The name is resolved by the case-blind search, the size is capped before any memory is reserved,
// and the bytes go whole to ParseSkin, which judges their content. Failures before that fill error
// and return nullopt.
std::optional<WindowSkin> LoadSkin(const std::string& folder, std::string_view file, std::string& error) {
  namespace fs = std::filesystem;
  std::optional<std::string> path = platform::fs::FindFileIgnoringCase(folder, file);
  std::error_code ec;
  if (!path) {
    error = "skin file not found: " + std::string(file);
    return std::nullopt;
  }
  std::uintmax_t size = fs::file_size(*path, ec);
  if (ec || size > kMaxSkinBytes) {
    error = "skin file unreadable or too large: " + std::string(file);
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // This one check covers both a failed open and a file that shrank after its size was taken.
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    error = "skin file unreadable: " + std::string(file);
    return std::nullopt;
  }
  return ParseSkin(text, error);
}

}  // namespace ui
