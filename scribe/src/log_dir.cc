#include <cstddef>
#include <string_view>

#include "platform/ansi.h"
#include "platform/fs.h"
#include "scribe/scribe.h"

namespace {

// The longest folder path the system's path buffers hold.
constexpr std::size_t kMaxDirLength = 259;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void CreateLogDir(const char* dir, const char* /*file*/) {
  const std::string_view path(dir);
  if (path.size() > kMaxDirLength || platform::fs::Exists(path)) return;

  // Each prefix ending at a separator is a folder that must exist before the next one.
  // The walk goes by characters: a GBK trail byte may be 0x5C and is no separator.
  bool nameAfterLastSeparator = false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto byte = static_cast<unsigned char>(path[i]);
    if (platform::ansi::IsLeadByte(byte)) {
      ++i;
      nameAfterLastSeparator = true;
    } else if (IsSeparator(path[i])) {
      const std::string_view prefix = path.substr(0, i + 1);
      if (!platform::fs::Exists(prefix)) platform::fs::CreateDirectory(prefix);
      nameAfterLastSeparator = false;
    } else {
      nameAfterLastSeparator = true;
    }
  }
  if (nameAfterLastSeparator) platform::fs::CreateDirectory(path);
}
