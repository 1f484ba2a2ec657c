// The text of an INI file, edited line by line so that everything the program does not
// touch (comments, blank lines, odd lines, other sections) is kept as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_host {

class IniDocument {
 public:
  explicit IniDocument(std::string_view text);

  // The value of the first `key` in the first section named `section`; names are compared
  // without regard to ASCII case. Blanks around the value and one pair of enclosing
  // quotes are removed.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // The text after the key's '=' exactly as stored: nothing trimmed, no quotes removed.
  std::optional<std::string> FindRaw(std::string_view section, std::string_view key) const;

  bool HasSection(std::string_view section) const;

  // The names of the sections, in the order of the file (a name used twice is listed twice).
  std::vector<std::string> SectionNames() const;

  // Replaces the key's value, or adds the key at the end of its section, or adds the
  // section at the end of the file.
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Adds an empty section at the end of the file, unless a section of that name exists.
  void AddSection(std::string_view section);

  // Removes the line of the key found as Find finds it; false when there is none.
  bool Erase(std::string_view section, std::string_view key);

  // The whole file, every line ended with CR LF.
  std::string Text() const;

 private:
  struct Span {
    size_t begin;  // the section's header line
    size_t end;    // one past its last line
  };
  std::optional<Span> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(const Span& span, std::string_view key) const;

  std::vector<std::string> lines_;
};

// True when two section or key names are equal without regard to ASCII case. The trail
// byte of a two-byte character is compared as it is, never folded.
bool SameName(std::string_view a, std::string_view b);

}  // namespace platform::linux_host
