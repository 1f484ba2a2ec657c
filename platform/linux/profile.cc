#include "platform/profile.h"

#include <optional>

#include "file_io.h"
#include "host_path.h"
#include "ini_document.h"
#include "locked_file.h"
#include "profile_rules.h"

namespace platform::profile {
namespace {

using linux_host::HostPath;
using linux_host::IniDocument;

std::optional<std::string> Lookup(std::string_view file, std::string_view section,
                                  std::string_view key) {
  auto text = linux_host::ReadWholeFile(HostPath(file));
  if (!text) return std::nullopt;
  return IniDocument(*text).Find(section, key);
}

}  // namespace

std::string ReadString(std::string_view file, std::string_view section, std::string_view key,
                       std::string_view fallback) {
  if (auto value = Lookup(file, section, key)) return *value;
  // Only the fallback loses its trailing spaces, "ab  " becoming "ab" and one of spaces alone
  // becoming empty; a value that was found is returned as it is.
  size_t end = fallback.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : fallback.substr(0, end + 1));
}

int ReadInt(std::string_view file, std::string_view section, std::string_view key, int fallback) {
  auto value = Lookup(file, section, key);
  // The fallback stands in only for a missing value; one that is present without a leading number
  // gives 0.
  if (!value) return fallback;
  return LeadingNumber(*value);
}

bool WriteStringIf(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value, const std::function<bool()>& stillWanted) {
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  auto result = linux_host::RewriteFile(HostPath(file), [&](std::string& text) {
    if (!stillWanted()) return false;
    IniDocument document(text);
    document.Set(section, key, value);
    text = document.Text();
    return true;
  });
  return result == linux_host::RewriteResult::kWritten;
}

}  // namespace platform::profile
