// Programs a test runs side by side, each in a process of its own: started together, waited
// for together (for example writers of one file from several processes).
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Runs every command (a program, then its arguments) at once and waits for them all; true
// when every one started and ran to its end with status 0 within `limitMs` (a limit only a
// hang reaches). A program named without a folder is the one beside the running test
// program on Windows and on the search path elsewhere.
bool RunTogether(const std::vector<std::vector<std::string>>& commands, int limitMs = 120000);

}  // namespace testing_support
