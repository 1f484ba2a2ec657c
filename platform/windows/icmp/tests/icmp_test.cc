// Echoes through the system's echo routine, to loopback only (Wine answers those itself).
#include <gtest/gtest.h>

#include <string>

#include "platform/icmp.h"

namespace {

namespace icmp = platform::icmp;

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint32_t kTimeoutMs = 5000;

TEST(WindowsIcmp, LoopbackAnswersWithTheDataSent) {
  ASSERT_TRUE(icmp::Available());
  // The explicit length 10 keeps the leading zero byte, which would otherwise end the string at
  // once. Sizes run from empty to exactly the limit.
  const std::string cases[] = {"kestro probe", std::string(), std::string("\0\xFF\x01 binary", 10),
                               std::string(1400, 'z'), std::string(icmp::kMaxData, 'm')};
  for (const std::string& data : cases) {
    SCOPED_TRACE(data.size());
    const icmp::EchoReply reply = icmp::Echo(kLoopback, data, kTimeoutMs);
    EXPECT_EQ(reply.status, icmp::kSuccess);
    EXPECT_EQ(reply.data, data);
  }
}

TEST(WindowsIcmp, RefusesDataOverTheLimitBeforeSending) {
  // One byte over is enough; Echo checks the size before it looks for the system's routines.
  EXPECT_EQ(icmp::Echo(kLoopback, std::string(icmp::kMaxData + 1, 'z'), kTimeoutMs).status,
            icmp::kInvalidParameter);
}

}  // namespace
