/*
 * Finds a regular file by a path whose letter case may differ from the disk's. The path as written
 * is tried first; failing that, it is walked one component at a time, each matched against the
 * listing of the folder reached so far. There is no backtracking: once an entry is picked for a
 * component, its siblings are not tried.
 */
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host_path.h"
#include "platform/fs.h"

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;

constexpr std::size_t kMaxPath = 4096;

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // Folds only A to Z, so bytes of UTF-8 multibyte characters must match exactly.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsRegularFile(const stdfs::path& path) {
  std::error_code ec;
  return stdfs::is_regular_file(path, ec);
}

// The entry of `folder` named `name`: the exact name when it exists, else the first entry
// whose name differs only in ASCII case.
std::optional<stdfs::path> FindEntry(const stdfs::path& folder, std::string_view name) {
  std::error_code ec;
  stdfs::path exact = folder / name;
  if (stdfs::exists(exact, ec)) return exact;
  // A folder that cannot be opened sets ec, so the loop does not run and the name counts as not
  // found.
  stdfs::directory_iterator it(folder, ec);
  for (; !ec && it != stdfs::directory_iterator(); it.increment(ec)) {
    if (EqualsIgnoringAsciiCase(it->path().filename().native(), name)) return it->path();
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindFileIgnoringCase(std::string_view hostFolder, std::string_view ansiPath) {
  if (ansiPath.empty() || ansiPath.size() > kMaxPath || hostFolder.size() > kMaxPath) return std::nullopt;
  const std::string relative = linux_host::HostPath(ansiPath);
  // An absolute path starts from the root and ignores hostFolder; an empty hostFolder means the
  // current directory.
  stdfs::path folder = relative.front() == '/' ? stdfs::path("/")
                       : hostFolder.empty()    ? stdfs::path(".")
                                               : stdfs::path(std::string(hostFolder));
  // relative_path drops a leading slash; joining an absolute path would replace `folder`
  // altogether.
  stdfs::path exact = folder / stdfs::path(relative).relative_path();
  if (IsRegularFile(exact)) return exact.string();

  std::string_view rest = relative;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Doubled slashes give empty parts: "a//./b" is walked as "a", then "b".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      folder /= "..";
      continue;
    }
    std::optional<stdfs::path> entry = FindEntry(folder, part);
    if (!entry) return std::nullopt;
    folder = *entry;
  }
  // The walk accepts any kind of entry, so a path that ends at a folder is turned down here.
  if (!IsRegularFile(folder)) return std::nullopt;
  return folder.string();
}

}  // namespace platform::fs
