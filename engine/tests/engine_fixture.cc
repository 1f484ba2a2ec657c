/*
 * Resets the installation before a test and stops the engine after it; as a stop merely starts a
 * thread, the teardown then polls until the engine is idle and no connection is left.
 */
#include "engine_fixture.h"

#include "engine/dialnet.h"
#include "engine_state.h"
#include "platform/clock.h"
#include "platform/ras.h"

namespace engine_test {

void EngineTest::SetUp() { ResetInstallation(); }

void EngineTest::TearDown() { StopAndWaitIdle(); }

void EngineTest::StopAndWaitIdle() {
  StopAcceleration();
  EXPECT_TRUE(WaitUntil([] { return engine::State().Idle(); })) << "the engine's threads did not end";
  EXPECT_TRUE(WaitUntil([] { return platform::ras::ActiveConnections().empty(); }))
      << "a connection stayed up";
}

void EngineTest::WaitScaled(std::uint32_t startTick, std::uint32_t milliseconds) {
  // The result is dropped, so a wait that gives up early shows just in the caller's next checks.
  WaitUntil([&] { return platform::clock::TickCount() - startTick >= milliseconds; });
}

}  // namespace engine_test
