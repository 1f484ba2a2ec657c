// A test of the engine in its temporary installation; every test ends with the engine
// stopped and idle, so no thread of one test writes into the next one's files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "installed_engine.h"

namespace engine_test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stops the engine and waits until its attempts and dialers are gone.
  static void StopAndWaitIdle();

  // Waits until the scaled clock has passed `milliseconds` since `startTick`.
  static void WaitScaled(std::uint32_t startTick, std::uint32_t milliseconds);

  static bool LogHas(const std::string& line) { return LogText().find(line) != std::string::npos; }
};

}  // namespace engine_test
