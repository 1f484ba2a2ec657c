// Running the outside programs the namespace helper needs (`ip`), without a shell.
#pragma once

#include <string>
#include <vector>

#include "testing/netns.h"

namespace testing_support::netns_programs {

// The `ip` program of iproute2, an absolute path; empty when there is none.
std::string IpProgram();

// `text` split on spaces and tabs, without empty words.
std::vector<std::string> SplitOnBlanks(const std::string& text);

// Runs `program` (an absolute path) with `arguments` and no standard input, and waits for
// it; its standard output is collected, its standard error passes through.
ProgramResult Run(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace testing_support::netns_programs
