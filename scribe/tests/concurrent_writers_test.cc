#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "log_folder.h"
#include "numbered_lines.h"
#include "testing/programs_together.h"

namespace {

using scribe::testing::kStampShape;
using scribe::testing::LogFolderTest;

constexpr int kLinesPerWriter = 500;

// Every writer's lines are there, whole and in the order that writer wrote them.
::testing::AssertionResult HasEveryLineWhole(const std::string& log, int writers) {
  // Maps each writer to the line number due next. A new entry starts at 0, which is also the first
  // number written.
  std::map<int, int> nextLine;
  for (const auto& line : scribe::testing::LogLines(log)) {
    // The minimum keeps substr from throwing when a torn line is shorter than the stamp.
    const std::string message = line.substr(std::min(line.size(), kStampShape.size()));
    // If parsing fails, -1 stays in place. The rebuilt text then cannot equal the message, and the
    // line is reported as broken.
    int writer = -1;
    int number = -1;
    std::sscanf(message.c_str(), "writer %d line %d", &writer, &number);
    const std::string whole = "writer " + std::to_string(writer) + " line " +
                              std::to_string(number) + " " +
                              scribe::testing::NumberedLinePadding();
    if (!scribe::testing::StartsWithStamp(line) || message != whole) {
      return ::testing::AssertionFailure() << "broken line: " << line;
    }
    if (number != nextLine[writer]) {
      return ::testing::AssertionFailure()
             << "writer " << writer << ": line " << number << " where " << nextLine[writer]
             << " was due";
    }
    ++nextLine[writer];
  }
  // Indexing adds a zero entry for a writer that left no lines, so the size check after this loop
  // can exceed `writers` only through unexpected numbers. With 8 writers, a stray writer 9 makes
  // the size 9.
  for (int writer = 0; writer < writers; ++writer) {
    if (nextLine[writer] != kLinesPerWriter) {
      return ::testing::AssertionFailure()
             << "writer " << writer << ": " << nextLine[writer] << " lines of " << kLinesPerWriter;
    }
  }
  if (static_cast<int>(nextLine.size()) != writers) {
    return ::testing::AssertionFailure() << "lines from unknown writers";
  }
  return ::testing::AssertionSuccess();
}

class ConcurrentWritersTest : public LogFolderTest {};

TEST_F(ConcurrentWritersTest, ThreadsNeverSplitOrLoseALine) {
  constexpr int kThreads = 8;
  // Holds the threads until all eight have arrived, so their writes overlap instead of running one
  // after another.
  std::latch start(kThreads);
  std::vector<std::jthread> threads;
  for (int writer = 0; writer < kThreads; ++writer) {
    threads.emplace_back([this, writer, &start] {
      start.arrive_and_wait();
      for (int line = 0; line < kLinesPerWriter; ++line) {
        scribe::testing::WriteNumberedLine(Root().c_str(), "Acc.log", writer, line);
      }
    });
  }
  threads.clear();  // joins every writer

  EXPECT_TRUE(HasEveryLineWhole(testing_support::ReadFileBytes(RootPath() / "Acc.log"), kThreads));
}

TEST_F(ConcurrentWritersTest, ProcessesNeverSplitOrLoseALine) {
  constexpr int kProcesses = 3;
  std::vector<std::vector<std::string>> writers;
  for (int writer = 0; writer < kProcesses; ++writer) {
    writers.push_back({SCRIBE_LOG_WRITER, Root(), "Acc.log", std::to_string(writer), std::to_string(kLinesPerWriter)});
  }
  ASSERT_TRUE(testing_support::RunTogether(writers));

  EXPECT_TRUE(HasEveryLineWhole(testing_support::ReadFileBytes(RootPath() / "Acc.log"), kProcesses));
}

}  // namespace
