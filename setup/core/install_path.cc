/*
 * Builds a regular expression from the available drive letters, checks typed paths against it and
 * forms the final install folder. InstallPathPattern comes first, as CheckInstallPath takes its
 * result.
 */
#include "setup/install_path.h"

#include <regex>

#include "common/text.h"

namespace setup {
namespace {

// Longer texts are not handed to the matcher, whose recursion grows with the text.
constexpr std::size_t kMaxCheckedLength = 1024;

}  // namespace

std::string InstallPathPattern(std::string_view drives) {
  std::string upper;
  std::string lower;
  for (char letter : drives.substr(0, 26)) {
    if (letter < 'A' || letter > 'Z') continue;
    upper += letter;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "CD" gives the class
    // "[CDcd]".
    lower += static_cast<char>(letter | 0x20);
  }
  return "[" + upper + lower + R"(]:(\\|/){1}[^\\/:*?"<>|]+((\\|/){1}[^\\/:*?"<>|]+)*(\\|/)?)";
}

PathCheck CheckInstallPath(std::string_view path, const std::string& pattern) {
  // Without drive letters the pattern begins with an empty class; no path can be valid then, and
  // the expression is not even built.
  if (path.size() > kMaxCheckedLength || pattern.find("[]") == 0) return PathCheck::Invalid;
  std::regex expression(pattern, std::regex::ECMAScript);
  if (!std::regex_match(path.begin(), path.end(), expression)) return PathCheck::Invalid;
  // A path of 100 characters ending in a separator counts as 99 and is still Valid.
  return WithoutTrailingSeparator(path).size() > kMaxInstallPath ? PathCheck::TooLong : PathCheck::Valid;
}

std::string InstallPathInPickedFolder(std::string_view folder) {
  // A drive root ("C:\") ends with its separator already.
  if (folder.size() <= 3) return std::string(folder) + kProductFolder;
  return std::string(folder) + "\\" + kProductFolder;
}

std::string WithoutTrailingSeparator(std::string_view path) {
  std::size_t separator = common::LastPathSeparator(path);
  if (separator != std::string_view::npos && separator + 1 == path.size()) path.remove_suffix(1);
  return std::string(path);
}

}  // namespace setup
