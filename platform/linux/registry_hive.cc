/*
 * Maps registry keys and values to the sections and lines of an INI-like text and back. A key path
 * is split into names, joined again and escaped before the document is asked, so paths that differ
 * only in extra separators reach the same section. Writes create the key with its parents and put
 * a type in front of the value; reads check that type before they hand anything out. Edits stay in
 * memory until the caller takes the result from Text and stores it.
 */
#include "registry_hive.h"

#include <charconv>
#include <limits>

#include "platform/ansi.h"
#include "platform/registry.h"

namespace platform::linux_host {
namespace {

namespace registry = platform::registry;

constexpr std::string_view kDefaultValueName = "@";
constexpr std::string_view kStringType = "sz:";
constexpr std::string_view kDwordType = "dword:";
constexpr std::string_view kHeader =
    "; Kestro registry hive: [key path] sections; values name=sz:text or name=dword:number; "
    "@ is the default value; %XX is a byte of a name.";

// Tells where a name will stand: '=' would cut a value line in two but does no harm inside a
// section's brackets.
enum class NameKind { kKeyPath, kValueName };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsEscape(std::string_view text, size_t i, NameKind kind) {
  char c = text[i];
  if (c == '%' || c == '[' || c == ']' || c == '\r' || c == '\n') return true;
  // IniDocument trims blanks around names.
  if ((i == 0 || i + 1 == text.size()) && IsBlank(c)) return true;
  // A value really named "@" is written as "%40", which keeps it apart from the default value's
  // bare "@".
  if (kind == NameKind::kValueName) return c == '=' || (i == 0 && c == '@');
  return false;
}

// Bytes, not characters, are escaped: a trail byte may be '[' or ']', and '%' is never one,
// so every "%XX" in the text was written by this function.
std::string Escape(std::string_view text, NameKind kind) {
  // Upper case only, so that a byte has one escaped form: '[' (0x5B) becomes "%5B".
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (size_t i = 0; i < text.size(); ++i) {
    if (NeedsEscape(text, i, kind)) {
      auto byte = static_cast<unsigned char>(text[i]);
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    } else {
      escaped += text[i];
    }
  }
  return escaped;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes Escape: "a%5Bb" gives "a[b". A '%' without two hex digits after it is kept as it stands.
std::string Unescape(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      plain += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// Joins only the first `count` names, which must not exceed their number; CreateKey uses this to
// name each parent.
std::string JoinKeyNames(const std::vector<std::string>& names, size_t count) {
  std::string path;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) path += '\\';
    path += names[i];
  }
  return path;
}

// "\SOFTWARE\\Kestro\" gives "SOFTWARE\Kestro", and the root gives an empty name.
std::string SectionOf(std::string_view key) {
  std::vector<std::string> names = KeyNames(key);
  return Escape(JoinKeyNames(names, names.size()), NameKind::kKeyPath);
}

std::string LineNameOf(std::string_view valueName) {
  return valueName.empty() ? std::string(kDefaultValueName) : Escape(valueName, NameKind::kValueName);
}

// The whole text has to be a number that fits 32 bits: "12x", "-1" and "4294967296" all give
// nothing.
std::optional<std::uint32_t> ParseDword(std::string_view digits) {
  std::uint32_t number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

}  // namespace

std::vector<std::string> KeyNames(std::string_view path) {
  std::vector<std::string> names;
  std::string name;
  for (size_t i = 0; i < path.size(); ++i) {
    // Takes both bytes at once, because the second may have the value of '\'. A lead byte that
    // ends the path has no partner and is handled as a single byte.
    if (ansi::IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size()) {
      name += path.substr(i, 2);
      ++i;
    } else if (path[i] == '\\') {
      if (!name.empty()) names.push_back(std::move(name));
      // A moved-from string has no defined content, so it is cleared before the next name is
      // gathered.
      name.clear();
    } else {
      name += path[i];
    }
  }
  if (!name.empty()) names.push_back(std::move(name));
  return names;
}

// Remembers whether the hive started without text, which Text needs later to decide about the
// header.
RegistryHive::RegistryHive(std::string_view text) : document_(text), empty_(text.empty()) {}

bool RegistryHive::HasKey(std::string_view key) const {
  std::string section = SectionOf(key);
  return section.empty() || document_.HasSection(section);
}

// Goes from the top down: for "A\B\C" it looks at "A", "A\B" and "A\B\C" and adds those that are
// missing. The root has no names, so nothing is added and the answer is false.
bool RegistryHive::CreateKey(std::string_view key) {
  std::vector<std::string> names = KeyNames(key);
  bool added = false;
  for (size_t count = 1; count <= names.size(); ++count) {
    std::string section = Escape(JoinKeyNames(names, count), NameKind::kKeyPath);
    if (document_.HasSection(section)) continue;
    document_.AddSection(section);
    added = true;
  }
  return added;
}

long RegistryHive::ReadRaw(std::string_view key, std::string_view name, std::string& raw) const {
  auto found = document_.FindRaw(SectionOf(key), LineNameOf(name));
  if (!found) return registry::kNotFound;
  raw = std::move(*found);
  return registry::kSuccess;
}

// A missing value answers kNotFound, one of another type kInvalidData; in both cases the caller's
// `value` is left untouched.
long RegistryHive::ReadString(std::string_view key, std::string_view name, std::string& value) const {
  std::string raw;
  if (long status = ReadRaw(key, name, raw); status != registry::kSuccess) return status;
  if (!raw.starts_with(kStringType)) return registry::kInvalidData;
  value = raw.substr(kStringType.size());
  return registry::kSuccess;
}

long RegistryHive::ReadDword(std::string_view key, std::string_view name, std::uint32_t& value) const {
  std::string raw;
  if (long status = ReadRaw(key, name, raw); status != registry::kSuccess) return status;
  if (!raw.starts_with(kDwordType)) return registry::kInvalidData;
  // The view avoids a copy and points into `raw`, which lives until the end of the method.
  auto number = ParseDword(std::string_view(raw).substr(kDwordType.size()));
  if (!number) return registry::kInvalidData;
  value = *number;
  return registry::kSuccess;
}

// The value is stored unescaped, so it must hold no line break; registry::WriteString refuses
// those before it gets here.
void RegistryHive::WriteString(std::string_view key, std::string_view name, std::string_view value) {
  CreateKey(key);
  document_.Set(SectionOf(key), LineNameOf(name), std::string(kStringType) + std::string(value));
}

void RegistryHive::WriteDword(std::string_view key, std::string_view name, std::uint32_t value) {
  CreateKey(key);
  document_.Set(SectionOf(key), LineNameOf(name), std::string(kDwordType) + std::to_string(value));
}

// A missing key and a missing value give the same answer, and neither changes the document.
long RegistryHive::DeleteValue(std::string_view key, std::string_view name) {
  if (!HasKey(key)) return registry::kNotFound;
  return document_.Erase(SectionOf(key), LineNameOf(name)) ? registry::kSuccess : registry::kNotFound;
}

// Walks all sections and keeps those exactly one name longer than the key. For "SOFTWARE", the
// section "SOFTWARE\Kestro" gives "Kestro", while "SOFTWARE\Kestro\Run" is one level too deep. For
// the root, each section with a single name counts.
std::vector<std::string> RegistryHive::Subkeys(std::string_view key) const {
  std::vector<std::string> parent = KeyNames(key);
  std::vector<std::string> children;
  if (!HasKey(key)) return children;
  for (const std::string& section : document_.SectionNames()) {
    // Unescaped first, because the caller's path and the names handed back are plain.
    std::vector<std::string> names = KeyNames(Unescape(section));
    if (names.size() != parent.size() + 1) continue;
    bool under = true;
    for (size_t i = 0; i < parent.size() && under; ++i) under = SameName(names[i], parent[i]);
    if (!under) continue;
    // Sections whose last names count as the same give one child, in the spelling met first.
    bool listed = false;
    for (const std::string& child : children) listed = listed || SameName(child, names.back());
    if (!listed) children.push_back(std::move(names.back()));
  }
  return children;
}

std::string RegistryHive::Text() const {
  std::string text = document_.Text();
  // A new hive starts with a line that says how to read it.
  if (empty_ && !text.empty()) text = std::string(kHeader) + "\r\n" + text;
  return text;
}

}  // namespace platform::linux_host
