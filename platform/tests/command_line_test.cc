// The Windows command-line rules, the same on every host.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "command_line_cases.h"
#include "platform/process.h"

namespace {

namespace process = platform::process;
using command_line_cases::Arguments;
using command_line_cases::kSplitCases;
using command_line_cases::SplitCase;

TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(process::SplitCommandLine(c.text), c.arguments);
  }
  EXPECT_EQ(process::SplitCommandLine(std::string_view("a b\0c d", 7)), (Arguments{"a", "b"}))
      << "the text ends at a NUL, as a C string does";
}

TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"", "\"\""},
      {"plain", "plain"},
      {"a\\b\\", "a\\b\\"},
      {"a b", "\"a b\""},
      {"tab\there", "\"tab\there\""},
      {"a\"b", "\"a\\\"b\""},
      {"a b\\", "\"a b\\\\\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"誠", "誠"},
      {"誠 誠", "\"誠 誠\""},
      {"; rm -rf /", "\"; rm -rf /\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(process::QuoteArgument(c.argument), c.quoted);
  }
}

// A lead byte takes the byte after it whatever it is; one at the end stands alone.
bool EndsWithLoneLeadByte(const std::string& text) {
  bool lone = false;
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    lone = byte >= 0x81 && byte <= 0xFE && i + 1 == text.size();
    if (byte >= 0x81 && byte <= 0xFE) ++i;
  }
  return lone;
}

std::string RandomArgument(std::mt19937& random) {
  // Mostly the bytes the rules care about, and now and then any byte but NUL.
  static const char kTricky[] = {' ',    '\t',   '"',    '\\',   '\\',   'a',   'Z',
                                 '\n',   '\xD5', '\x5C', '\x81', '\xFE', '\xB0'};
  std::uniform_int_distribution<int> length(0, 16);
  std::uniform_int_distribution<int> pick(0, sizeof kTricky);
  std::uniform_int_distribution<int> anyByte(1, 255);
  std::string text;
  for (int n = length(random); n > 0; --n) {
    int i = pick(random);
    text += i < static_cast<int>(sizeof kTricky) ? kTricky[i] : static_cast<char>(anyByte(random));
  }
  return text;
}

TEST(CommandLine, QuotingIsTheExactInverseOfSplitting) {
  std::mt19937 random(20240501);
  for (int round = 0; round < 20000; ++round) {
    std::string argument = RandomArgument(random);
    ASSERT_EQ(process::SplitCommandLine(process::QuoteArgument(argument)), Arguments{argument})
        << "argument " << ::testing::PrintToString(argument) << " quoted as "
        << ::testing::PrintToString(process::QuoteArgument(argument));
  }
  // Whole command lines: every argument but the last must not end with a lone lead byte,
  // which would take the blank after it (see QuoteArgument).
  for (int round = 0; round < 5000; ++round) {
    Arguments arguments;
    std::string line;
    for (int n = 0; n < 4; ++n) {
      std::string argument = RandomArgument(random);
      if (n < 3 && EndsWithLoneLeadByte(argument)) argument += 'x';
      line += (n > 0 ? (n % 2 ? " " : " \t ") : "") + process::QuoteArgument(argument);
      arguments.push_back(argument);
    }
    ASSERT_EQ(process::SplitCommandLine(line), arguments) << ::testing::PrintToString(line);
  }
}

}  // namespace
