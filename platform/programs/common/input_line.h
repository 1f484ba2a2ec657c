// What the stand-in programs read from their standard input: one secret line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace stand_in {

// Longest line kept; the rest of a longer line is left unread.
inline constexpr std::size_t kMaxInputLine = 1024;

// The first line of `input` without its line end, at most kMaxInputLine bytes and only up to
// a NUL byte (the line is a C string to the programs); empty when there is none.
std::string ReadInputLine(std::FILE* input = stdin);

}  // namespace stand_in
