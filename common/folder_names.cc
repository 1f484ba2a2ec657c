/*
 * Resolves a name inside a folder by trying it as given, and lists the folder only when that
 * fails, taking the first entry that differs in case alone.
 */
#include "common/folder_names.h"

#include <cctype>

#include "platform/fs.h"

namespace common {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts keep bytes above 0x7F from turning negative where char is signed, which tolower
    // does not accept.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::string ChildPathIgnoringCase(std::string_view folder, std::string_view name) {
  std::string base = std::string(folder) + "\\";
  if (platform::fs::Exists(base + std::string(name))) return base + std::string(name);
  // A failed listing ends like one without a match: the path with the name as given.
  if (auto entries = platform::fs::ListDirectory(folder)) {
    for (const auto& entry : *entries) {
      if (SameIgnoringCase(entry.name, name)) return base + entry.name;
    }
  }
  return base + std::string(name);
}

}  // namespace common
