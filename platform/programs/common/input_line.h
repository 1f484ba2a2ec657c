// What the stand-in programs read from their standard input: one secret line.
#pragma once

#include <string>

namespace stand_in {

// The first line of standard input without its line end, at most 1024 bytes; empty when
// there is none.
std::string ReadInputLine();

}  // namespace stand_in
