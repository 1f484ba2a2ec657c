/*
 * Holds an INI text as a plain list of lines and works on that list directly. Every lookup scans
 * afresh, first for the section's span of lines and then for the key within it, so there is no
 * index to keep in step when Set, AddSection or Erase change the lines. A span or line number is
 * good only until the next such change.
 */
#include "ini_document.h"

#include "platform/ansi.h"

namespace platform::linux_host {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Folds ASCII letters only, whatever the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  // The first ']' ends the name and the rest of the line is ignored: "[ a ] x" names "a", and "[]"
  // names an empty section.
  size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

// Removes one outer pair of the same kind: "\"a\"" gives a, while a lone quote or a pair that does
// not match stays.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // A trail byte can have the value of an ASCII letter, so folding it could make two different
    // characters equal. The pair is compared exactly and skipped as a whole; a lead byte at the
    // very end has no partner and is compared as a single byte.
    if (ansi::IsLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
    } else if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

IniDocument::IniDocument(std::string_view text) {
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    // Text that ends in a line feed leaves nothing for another round, so "a\r\n" is one line,
    // while "a\n\nb" is three.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The span runs from the first matching header to the next header of any name, or to the end. A
// later section with the same name is not searched.
std::optional<IniDocument::Span> IniDocument::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionName(lines_[i]);
    if (!name || !SameName(*name, section)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end])) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniDocument::FindKey(const Span& span, std::string_view key) const {
  // Starts after the header, which could itself contain a '='.
  for (size_t i = span.begin + 1; i < span.end; ++i) {
    std::string_view line = lines_[i];
    size_t equals = line.find('=');
    if (equals != std::string_view::npos && SameName(Trim(line.substr(0, equals)), key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
  auto raw = FindRaw(section, key);
  if (!raw) return std::nullopt;
  // Blanks go before the quotes, so blanks inside the quotes are kept.
  return std::string(Unquote(Trim(*raw)));
}

std::optional<std::string> IniDocument::FindRaw(std::string_view section, std::string_view key) const {
  auto span = FindSection(section);
  if (!span) return std::nullopt;
  auto line = FindKey(*span, key);
  if (!line) return std::nullopt;
  std::string_view text = lines_[*line];
  // FindKey only returns lines with a '=', and the first one ends the key: "a=b=c" gives "b=c".
  return std::string(text.substr(text.find('=') + 1));
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const std::string& line : lines_) {
    if (auto name = SectionName(line)) names.emplace_back(*name);
  }
  return names;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry = std::string(key) + "=" + std::string(value);
  auto span = FindSection(section);
  if (!span) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(entry));
    return;
  }
  if (auto line = FindKey(*span, key)) {
    // The whole line is replaced, with any blanks that stood around the key or the '='.
    lines_[*line] = std::move(entry);
    return;
  }
  // A new key goes after the section's last non-blank line, ahead of any blank lines that
  // separate it from the next section.
  size_t at = span->end;
  while (at > span->begin + 1 && Trim(lines_[at - 1]).empty()) --at;
  // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, `at` goes from 3
  // to 2 and the entry lands before the blank line. The loop stops right behind the header, so an
  // entry never gets ahead of it.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void IniDocument::AddSection(std::string_view section) {
  if (!FindSection(section)) lines_.push_back("[" + std::string(section) + "]");
}

bool IniDocument::Erase(std::string_view section, std::string_view key) {
  auto span = FindSection(section);
  if (!span) return false;
  auto line = FindKey(*span, key);
  if (!line) return false;
  // Only the first match goes; a second line with the same key would then be the one Find returns.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
  return true;
}

// Line ends are not stored, so a bare line feed in the input becomes CR LF here, and a last line
// without an end gets one.
std::string IniDocument::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace platform::linux_host
