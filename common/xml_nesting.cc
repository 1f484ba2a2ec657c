#include "common/xml_nesting.h"

#include <cstddef>

namespace common {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

// The position just after `terminator` at or after `from`; the end when there is none.
std::size_t After(std::string_view text, std::size_t from, std::string_view terminator) {
  std::size_t found = text.find(terminator, from);
  return found == kNotFound ? text.size() : found + terminator.size();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// After a "<!DOCTYPE" declaration: its internal subset in brackets may hold '>'.
std::size_t AfterDoctype(std::string_view text, std::size_t from) {
  int brackets = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '[') ++brackets;
    if (text[i] == ']' && brackets > 0) --brackets;
    if (text[i] == '>' && brackets == 0) return i + 1;
  }
  return text.size();
}

// The position of the '>' that ends the start tag opened at `from`; quoted attribute values
// may hold '>'. kNotFound when the tag is not closed.
std::size_t EndOfStartTag(std::string_view text, std::size_t from) {
  char quote = 0;
  for (std::size_t i = from + 1; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return kNotFound;
}

}  // namespace

bool XmlNestingWithin(std::string_view document, int limit) {
  int depth = 0;
  std::size_t i = 0;
  while ((i = document.find('<', i)) != kNotFound) {
    std::string_view rest = document.substr(i);
    if (rest.starts_with("<!--")) {
      i = After(document, i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = After(document, i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = After(document, i + 2, "?>");
    } else if (rest.starts_with("<!DOCTYPE") && rest.size() > 9 && IsBlank(rest[9])) {
      i = AfterDoctype(document, i + 9);
    } else if (rest.starts_with("<!")) {
      i = After(document, i + 2, ">");
    } else if (rest.starts_with("</")) {
      if (--depth < 0) return false;
      i = After(document, i + 2, ">");
    } else {
      std::size_t end = EndOfStartTag(document, i);
      if (end == kNotFound) return true;  // RapidXML stops at the open tag
      if (document[end - 1] != '/' && ++depth > limit) return false;
      i = end + 1;
    }
  }
  return true;
}

}  // namespace common
