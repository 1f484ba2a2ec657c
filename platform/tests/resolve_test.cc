#include "platform/resolve.h"

#include <optional>
#include <string>

#include "gtest/gtest.h"

namespace {

TEST(Resolve, NamesAndDottedAddresses) {
  struct Case {
    std::string host;
    std::optional<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"127.0.0.1", 0x7F000001},
      {"198.51.100.7", 0xC6336407},
      {"localhost", 0x7F000001},
      // Refused before any lookup, so no query leaves the machine.
      {"", std::nullopt},
      {"bad name!", std::nullopt},
      {std::string("127.0.0.1\0evil", 14), std::nullopt},
      {std::string(256, 'a'), std::nullopt},
      {"host\xC0\xA1.example", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(platform::resolve::FirstIpv4(c.host), c.expected);
  }
}

}  // namespace
