#include "common/xml_nesting.h"

#include <algorithm>
#include <cstddef>

namespace common {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// What RapidXML takes into an element name: anything but white space, '/', '>', '?' and the
// end; quotes included.
bool IsNameChar(char c) { return c != '\0' && !IsSpace(c) && c != '/' && c != '>' && c != '?'; }

// Attribute names exclude '<', '=' and '!' as well.
bool IsAttributeNameChar(char c) { return IsNameChar(c) && c != '<' && c != '=' && c != '!'; }

// What follows a '<' as the parser reads it.
enum class Node { Malformed, NoElement, EmptyElement, OpenElement };

// A cursor over the text up to its first zero byte, where the parser's text ends; reads past
// the end give zero, as the parser's terminated buffer does.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

  char At(std::size_t offset = 0) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }
  bool Follows(std::string_view word) const { return text_.substr(std::min(pos_, text_.size())).starts_with(word); }
  void Skip(std::size_t count) { pos_ += count; }

  template <class Predicate>
  void SkipWhile(Predicate predicate) {
    while (predicate(At())) ++pos_;
  }

  // Moves past the next `terminator`; false when the text ends first.
  bool SkipPast(std::string_view terminator) {
    std::size_t found = text_.find(terminator, std::min(pos_, text_.size()));
    if (found == std::string_view::npos) return false;
    pos_ = found + terminator.size();
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// After "<!DOCTYPE ": up to its '>', skipping bracketed parts (which may nest) whole.
Node SkipDoctype(Cursor& cursor) {
  while (cursor.At() != '>') {
    if (cursor.At() == '\0') return Node::Malformed;
    if (cursor.At() == '[') {
      cursor.Skip(1);
      for (int brackets = 1; brackets > 0; cursor.Skip(1)) {
        if (cursor.At() == '\0') return Node::Malformed;
        if (cursor.At() == '[') ++brackets;
        if (cursor.At() == ']') --brackets;
      }
    } else {
      cursor.Skip(1);
    }
  }
  cursor.Skip(1);
  return Node::NoElement;
}

// A start tag from its name on: the name, then attributes, each a name, '=' and a quoted
// value that ends at the first matching quote.
Node ReadStartTag(Cursor& cursor) {
  if (!IsNameChar(cursor.At())) return Node::Malformed;
  cursor.SkipWhile(IsNameChar);
  cursor.SkipWhile(IsSpace);
  while (IsAttributeNameChar(cursor.At())) {
    cursor.SkipWhile(IsAttributeNameChar);
    cursor.SkipWhile(IsSpace);
    if (cursor.At() != '=') return Node::Malformed;
    cursor.Skip(1);
    cursor.SkipWhile(IsSpace);
    char quote = cursor.At();
    if (quote != '"' && quote != '\'') return Node::Malformed;
    cursor.Skip(1);
    cursor.SkipWhile([quote](char c) { return c != quote && c != '\0'; });
    if (cursor.At() != quote) return Node::Malformed;
    cursor.Skip(1);
    cursor.SkipWhile(IsSpace);
  }
  if (cursor.At() == '>') {
    cursor.Skip(1);
    return Node::OpenElement;
  }
  if (cursor.At() == '/' && cursor.At(1) == '>') {
    cursor.Skip(2);
    return Node::EmptyElement;
  }
  return Node::Malformed;
}

// The node after a '<'.
Node ReadNode(Cursor& cursor) {
  if (cursor.At() == '?') {
    // The XML declaration and processing instructions alike run to "?>".
    cursor.Skip(1);
    return cursor.SkipPast("?>") ? Node::NoElement : Node::Malformed;
  }
  if (cursor.At() != '!') return ReadStartTag(cursor);
  const char* terminator = ">";
  if (cursor.Follows("!--")) {
    cursor.Skip(3);
    terminator = "-->";
  } else if (cursor.Follows("![CDATA[")) {
    cursor.Skip(8);
    terminator = "]]>";
  } else if (cursor.Follows("!DOCTYPE") && IsSpace(cursor.At(8))) {
    cursor.Skip(9);
    return SkipDoctype(cursor);
  } else {
    cursor.Skip(1);  // any other "<!" runs to the next '>'
  }
  return cursor.SkipPast(terminator) ? Node::NoElement : Node::Malformed;
}

}  // namespace

int XmlElementDepth(std::string_view document, int limit) {
  Cursor cursor(document);
  if (cursor.Follows("\xEF\xBB\xBF")) cursor.Skip(3);
  int depth = 0;    // elements open around the cursor
  int deepest = 0;
  for (;;) {
    if (depth == 0) {
      // Between top-level nodes only white space may stand.
      cursor.SkipWhile(IsSpace);
      if (cursor.At() != '<') return deepest;
    } else {
      // Inside an element, text runs to the next '<'; a closing tag's name is not checked.
      cursor.SkipWhile([](char c) { return c != '<' && c != '\0'; });
      if (cursor.At() == '\0') return deepest;
      if (cursor.At(1) == '/') {
        cursor.Skip(2);
        cursor.SkipWhile(IsNameChar);
        cursor.SkipWhile(IsSpace);
        if (cursor.At() != '>') return deepest;
        cursor.Skip(1);
        --depth;
        continue;
      }
    }
    cursor.Skip(1);
    switch (ReadNode(cursor)) {
      case Node::Malformed:
        return deepest;
      case Node::NoElement:
        break;
      case Node::EmptyElement:
        deepest = std::max(deepest, depth + 1);
        break;
      case Node::OpenElement:
        deepest = std::max(deepest, ++depth);
        break;
    }
    if (deepest > limit) return limit + 1;
  }
}

bool XmlNestingWithin(std::string_view document, int limit) { return XmlElementDepth(document, limit) <= limit; }

}  // namespace common
