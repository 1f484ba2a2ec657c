// Windows command lines, read as the Microsoft C runtime builds argv from one.
#include "platform/ansi.h"
#include "platform/process.h"

namespace platform::process {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLead(std::string_view text, size_t i) {
  return ansi::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
}

}  // namespace

// The rules of the C runtime since Visual C++ 2008 (msvcr90 and the Universal CRT's
// parse_command_line), for arguments after the program name:
// - blanks (space, tab) outside quotes separate arguments;
// - 2n backslashes and a quote give n backslashes, and the quote opens or closes quoting;
// - 2n+1 backslashes and a quote give n backslashes and a literal quote;
// - backslashes before anything else stay as they are;
// - inside quotes, "" gives a literal quote and quoting goes on (the runtimes before 2008
//   ended quoting there: `a"b"" c d` is one argument `ab" c d` now, three before);
// - a lead byte of the ANSI code page takes the byte after it as its trail byte, which is
//   never read as a backslash, a quote or a blank (the runtime's _ismbblead test).
// The text ends at a NUL byte, as the system's C string does.
std::vector<std::string> SplitCommandLine(std::string_view parameters) {
  std::string_view text = parameters.substr(0, parameters.find('\0'));
  std::vector<std::string> arguments;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) break;
    std::string argument;
    bool quoted = false;
    for (;;) {
      size_t backslashes = 0;
      while (i < text.size() && text[i] == '\\') {
        ++i;
        ++backslashes;
      }
      bool copy = true;
      if (i < text.size() && text[i] == '"') {
        if (backslashes % 2 == 0) {
          if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
            ++i;  // "" inside quotes: the second one is copied
          } else {
            copy = false;
            quoted = !quoted;
          }
        }
        backslashes /= 2;
      }
      argument.append(backslashes, '\\');
      if (i == text.size() || (!quoted && IsBlank(text[i]))) break;
      if (copy) {
        if (IsLead(text, i)) argument += text[i++];
        argument += text[i];
      }
      ++i;
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

// The inverse of SplitCommandLine for any argument without a NUL byte. Quotes are added
// only when needed (empty, a blank or a quote); inside them a quote gets 2n+1 backslashes
// and the backslashes before the closing quote are doubled. Two-byte characters are copied
// as they are, whatever their trail byte. An argument that ends with a lone lead byte gets
// no closing quote, which would become its trail byte: such an argument splits back to
// itself only at the end of a command line.
std::string QuoteArgument(std::string_view argument) {
  bool needsQuotes = argument.empty();
  bool endsWithLoneLead = false;
  for (size_t i = 0; i < argument.size(); ++i) {
    if (IsLead(argument, i)) {
      ++i;
      continue;
    }
    char c = argument[i];
    if (IsBlank(c) || c == '"') needsQuotes = true;
    if (i + 1 == argument.size() && ansi::IsLeadByte(static_cast<unsigned char>(c))) endsWithLoneLead = true;
  }
  if (!needsQuotes) return std::string(argument);

  std::string quoted = "\"";
  size_t backslashes = 0;
  for (size_t i = 0; i < argument.size(); ++i) {
    if (IsLead(argument, i)) {
      quoted.append(argument.substr(i, 2));
      ++i;
      backslashes = 0;
      continue;
    }
    char c = argument[i];
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') quoted.append(backslashes + 1, '\\');
      backslashes = 0;
    }
    quoted += c;
  }
  if (endsWithLoneLead) return quoted;
  quoted.append(backslashes, '\\');
  quoted += '"';
  return quoted;
}

}  // namespace platform::process
