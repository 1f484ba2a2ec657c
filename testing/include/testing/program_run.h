// A program run to its end with a given standard input (the Windows tests' way of running a
// stand-in as the engine runs it, a secret on a pipe).
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// Runs `program` with the command-line `arguments` and `input` as its whole standard input,
// its output and errors the test's own; its exit status, or -1 when it could not start or
// did not end within two minutes (a limit only a hang reaches).
long RunWithInput(const std::filesystem::path& program, const std::string& arguments, const std::string& input);

}  // namespace testing_support
