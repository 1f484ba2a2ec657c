#include "engine_fixture.h"

#include "engine/dialnet.h"
#include "engine_state.h"
#include "platform/clock.h"
#include "platform/ras.h"

namespace engine_test {

void EngineTest::SetUp() { ResetInstallation(); }

void EngineTest::TearDown() { StopAndWaitIdle(); }

void EngineTest::StopAndWaitIdle() {
  // A disconnect command still on its way would end the next test's connection.
  const int ended = CountOf(CommandLog(), "end cmd\n");
  StopAcceleration();
  EXPECT_TRUE(WaitUntil([&] { return CountOf(CommandLog(), "end cmd\n") >= ended + 3; }))
      << "the stop's three disconnect commands did not end";
  EXPECT_TRUE(WaitUntil([] { return engine::State().Idle(); })) << "the engine's threads did not end";
  EXPECT_TRUE(WaitUntil([] { return platform::ras::ActiveConnections().empty(); }))
      << "a connection stayed up";
}

void EngineTest::WaitScaled(std::uint32_t startTick, std::uint32_t milliseconds) {
  WaitUntil([&] { return platform::clock::TickCount() - startTick >= milliseconds; });
}

}  // namespace engine_test
