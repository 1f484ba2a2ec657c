// The service manager as Wine runs it: its own services answer, a name without one fails.
#include <gtest/gtest.h>

#include <memory>

#include "platform/services.h"

namespace {

namespace services = platform::services;

TEST(WindowsServices, NameWithoutAServiceFailsToOpen) {
  const std::unique_ptr<services::Manager> manager = services::OpenManager();
  ASSERT_NE(manager, nullptr);
  for (const char* name : {"KestroNoSuchService", "", "Rpc Ss"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(manager->Open(name), nullptr);
  }
}

TEST(WindowsServices, ARunningServiceOfTheSystemAnswersItsState) {
  const std::unique_ptr<services::Manager> manager = services::OpenManager();
  ASSERT_NE(manager, nullptr);
  const std::unique_ptr<services::Service> service = manager->Open("RpcSs");
  ASSERT_NE(service, nullptr);
  services::Status status;
  ASSERT_TRUE(service->Query(status));
  EXPECT_EQ(status.state, services::kRunning);
  EXPECT_FALSE(service->Start()) << "a running service is not started again";
}

TEST(WindowsServices, TheSystemsNamesAreTheHostsOwn) {
  EXPECT_EQ(services::HostUnit("RasMan"), "RasMan");
  EXPECT_EQ(services::HostUnit("IKEEXT"), "IKEEXT");
}

}  // namespace
