// Command lines and the arguments the C runtime reads from them: the cases the rules are
// tested with, and that the started programs must receive.
#pragma once

#include <string>
#include <vector>

namespace command_line_cases {

using Arguments = std::vector<std::string>;

struct SplitCase {
  const char* text;
  Arguments arguments;
};

// 誠 is D5 5C in GBK: its trail byte is a backslash.
inline const SplitCase kSplitCases[] = {
    {"", {}},
    {" \t ", {}},
    {"a b\tc", {"a", "b", "c"}},
    {"  a   b  ", {"a", "b"}},
    {"\"a b\" \"\" c", {"a b", "", "c"}},
    {"\"\"", {""}},
    {"a\"b c\"d", {"ab cd"}},
    {"a\\b c\\\\d\\", {"a\\b", "c\\\\d\\"}},
    {"a\\\"b", {"a\"b"}},
    {"a\\\\\"b c\"", {"a\\b c"}},
    {"a\\\\\\\"b", {"a\\\"b"}},
    {"\"a\\\\\"", {"a\\"}},
    {"\"C:\\Program Files\\\\\" x", {"C:\\Program Files\\", "x"}},
    {"\\\\server\\share\\ y", {"\\\\server\\share\\", "y"}},
    // Inside quotes "" is a literal quote and quoting goes on (the C runtime since 2008).
    {"a\"b\"\" c d", {"ab\" c d"}},
    {"\"a\"\"b\"", {"a\"b"}},
    {"\"unterminated quote", {"unterminated quote"}},
    {"\"a b\"c\" d\"", {"a bc d"}},
    {"; rm -rf / $(x) `x` | > >> < & && || * $HOME %PATH% 'q'",
     {";", "rm", "-rf", "/", "$(x)", "`x`", "|", ">", ">>", "<", "&", "&&", "||", "*", "$HOME", "%PATH%", "'q'"}},
    {"\"; rm -rf /\" \"a|b>c\"", {"; rm -rf /", "a|b>c"}},
    {"\"誠\" 誠\"a b\"", {"誠", "誠a b"}},
    {"加速\\模式 \"加速 模式\"", {"加速\\模式", "加速 模式"}},
    {"line\nbreak", {"line\nbreak"}},
};

}  // namespace command_line_cases
