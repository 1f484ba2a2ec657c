// WinINet against the reference service (the Linux build's kestro-service), which
// tools/windows-tests.sh starts on loopback for the run and names in KESTRO_TEST_SERVICE.
#include "platform/inet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::inet::ReadResult;

class InetServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* host = std::getenv("KESTRO_TEST_SERVICE");
    if (host == nullptr || *host == '\0') {
      GTEST_SKIP() << "no reference service: tools/windows-tests.sh starts one when the Linux build has it";
    }
    host_ = host;
  }
  void TearDown() override {
    if (!host_.empty()) Control("reset");
  }

  std::string Url(const std::string& path) const { return "http://" + host_ + path; }

  // The body of an answer, read in chunks; `last` is how the reading ended.
  static std::string Body(platform::inet::Request& request, ReadResult& last) {
    std::string body, chunk;
    while ((last = request.ReadChunk(chunk, 1023)) == ReadResult::Data) body += chunk;
    return body;
  }

  std::string Control(const std::string& command) const {
    auto answer = platform::inet::Open("kestro-test", Url("/_control/" + command));
    if (answer == nullptr || answer->StatusCode() != 200) return "";
    ReadResult last;
    return Body(*answer, last);
  }

  std::string host_;
};

TEST_F(InetServiceTest, TheCatalogueArrivesWholeWithItsMarkAndTheAgentIsSeen) {
  const std::string path = "/vpn/game_select_config.html";
  std::string error;
  auto request = platform::inet::Open("session", Url(path), &error);
  ASSERT_NE(request, nullptr) << error;
  EXPECT_EQ(request->StatusCode(), 200);
  ReadResult last;
  const std::string body = Body(*request, last);
  EXPECT_EQ(last, ReadResult::End);
  EXPECT_EQ(body.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(body.find("<"), std::string::npos);
  EXPECT_EQ(Control("agent?path=" + path), "session");
  EXPECT_EQ(Control("count?path=" + path), "1");
}

TEST_F(InetServiceTest, StatusesAndBodiesCutShortAreAsTheServiceSendsThem) {
  const std::string path = "/vpn/serverload_sp.html";
  ASSERT_EQ(Control("set?path=" + path + "&status=500"), "ok");
  auto failing = platform::inet::Open("sessionserver", Url(path));
  ASSERT_NE(failing, nullptr);
  EXPECT_EQ(failing->StatusCode(), 500);

  ASSERT_EQ(Control("set?path=" + path + "&cut=10"), "ok");
  auto cut = platform::inet::Open("sessionserver", Url(path));
  ASSERT_NE(cut, nullptr);
  ReadResult last;
  EXPECT_EQ(Body(*cut, last).size(), 10u);
  EXPECT_EQ(last, ReadResult::Failed);

  auto missing = platform::inet::Open("sessionserver", Url("/no/such/page.html"));
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->StatusCode(), 404);
}

}  // namespace
