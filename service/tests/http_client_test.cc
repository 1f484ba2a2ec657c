#include "service/http_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "platform/ansi.h"
#include "platform/clock.h"
#include "service/endpoints.h"
#include "testing/files.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

namespace endpoints = service::endpoints;

constexpr service::FetchOptions kDocument{.utf8ToAnsi = true};
constexpr service::FetchOptions kDocumentWithRetry{.utf8ToAnsi = true, .retryOnceAfter2s = true};

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// A fixture folder of the test's own and the service serving it.
class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    // The accounts file is UTF-8, as the service keeps it; the client sends GBK.
    WriteFile(fixtures_.path() / "accounts.txt",
              platform::ansi::ToUtf8("a&b#c%d e中文\tp w&#%中\tY|2026-12-31|0|100|0|2025-06-01|0|0|198.51.100.7\n"
                                     "three@lines.example\tpw\tY|2026-12-31\\nsecond line  \\nthird\\n\n"));
    WriteFile(fixtures_.path() / "games.xml", platform::ansi::ToUtf8("<games><game><gname>星环</gname></game></games>"));
    WriteFile(fixtures_.path() / "version.dat", platform::ansi::ToUtf8("[MACRO]\nNTIFY_TITLE=夏季公告\n"));
  }

  testing_support::TempDir fixtures_;
  testing_support::TempDir scratch_;
  testing_support::ReferenceService service_{fixtures_.path(), scratch_.path() / "records.jsonl"};
};

TEST_F(HttpClientTest, DownloadSavesTheBodyByteForByteWhateverTheStatus) {
  std::string file = scratch_.File("version.dat");
  service::DownloadToFile(endpoints::UpdateManifest(), file);
  EXPECT_EQ(testing_support::ReadFileBytes(file), "[MACRO]\nNTIFY_TITLE=夏季公告\n");

  service_.Control("set?path=/upgrade/kt/version.dat&status=404");
  service::DownloadToFile(endpoints::UpdateManifest(), file);
  std::string errorPage = testing_support::ReadFileBytes(file);
  EXPECT_NE(errorPage.find("<h1>404</h1>"), std::string::npos) << errorPage;
}

TEST_F(HttpClientTest, ADownloadWithoutAnAnswerOrAFileWritesNothing) {
  service::DownloadToFile(endpoints::UpdateManifest(), scratch_.File("missing/version.dat"));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "missing"));

  service_.Control("refuse?ms=1500");
  service::DownloadToFile(endpoints::UpdateManifest(), scratch_.File("version.dat"));
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "version.dat"));
}

TEST_F(HttpClientTest, ADocumentLosesItsFirstCharacterWhichIsTheByteOrderMark) {
  struct Case {
    int bom;
    std::string expected;
  };
  for (const Case& c : {Case{1, "<games><game><gname>星环</gname></game></games>"},
                        Case{0, "games><game><gname>星环</gname></game></games>"}}) {
    SCOPED_TRACE(c.bom);
    service_.Control("set?path=/vpn/game_select_config.html&bom=" + std::to_string(c.bom));
    EXPECT_EQ(service::FetchText(endpoints::kCatalogueAgent, endpoints::GameCatalogue(), kDocument), c.expected);
  }
}

TEST_F(HttpClientTest, AccountAndPasswordReachTheServiceWhole) {
  std::optional<std::string> reply =
      service::FetchText(endpoints::kSignInAgent, endpoints::SignIn("a&b#c%d e中文", "p w&#%中"), endpoints::kSignInFetch);
  EXPECT_EQ(reply, "Y|2026-12-31|0|100|0|2025-06-01|0|0|198.51.100.7");
  EXPECT_EQ(service_.LastTarget("/member/soft_login.php"),
            "/member/soft_login.php?u=a%26b%23c%25d+e%D6%D0%CE%C4&p=p+w%26%23%25%D6%D0");
}

TEST_F(HttpClientTest, ASignInAnswerOfThreeLinesIsJoinedWithCrLfWithoutAFinalLineEnd) {
  EXPECT_EQ(service::FetchText(endpoints::kSignInAgent, endpoints::SignIn("three@lines.example", "pw"), endpoints::kSignInFetch),
            "Y|2026-12-31\r\nsecond line  \r\nthird");
}

TEST_F(HttpClientTest, StatusMustBe200KeepsNothingOfAnotherAnswer) {
  service_.Control("set?path=/member/soft_login.php&status=500");
  std::string url = endpoints::SignIn("three@lines.example", "pw");
  EXPECT_EQ(service::FetchText(endpoints::kSignInAgent, url, endpoints::kSignInFetch), "");
  std::optional<std::string> page = service::FetchText(endpoints::kSignInAgent, url, {});
  ASSERT_TRUE(page.has_value());
  EXPECT_NE(page->find("<h1>500</h1>"), std::string::npos);
}

TEST_F(HttpClientTest, ATransportErrorIsNoAnswer) {
  ASSERT_EQ(service_.Control("refuse?ms=1000"), "ok");
  EXPECT_EQ(service::FetchText(endpoints::kNodeAgent, endpoints::GameCatalogue(), kDocument), std::nullopt);
}

TEST_F(HttpClientTest, TheRetryAfter2sFindsTheServiceBack) {
  // Refused now, listening again well before the retry 2000 ms later.
  ASSERT_EQ(service_.Control("refuse?ms=1000"), "ok");
  std::uint32_t start = platform::clock::TickCount();
  EXPECT_EQ(service::FetchText(endpoints::kNodeAgent, endpoints::GameCatalogue(), kDocumentWithRetry),
            "<games><game><gname>星环</gname></game></games>");
  EXPECT_GE(platform::clock::TickCount() - start, 2000u);
  EXPECT_EQ(service_.RequestCount("/vpn/game_select_config.html"), 1);
}

TEST_F(HttpClientTest, FireAndForgetDeliversTheReport) {
  service::FireAndForget(endpoints::kReportAgent, *endpoints::ResultReport("我@x.example", "203.0.113.9", 1002, 1, "ipsec", 1));
  std::string records = testing_support::ReadFileBytes(scratch_.path() / "records.jsonl");
  EXPECT_NE(records.find("\"kind\":\"report\",\"agent\":\"CommitData\""), std::string::npos) << records;
  EXPECT_NE(records.find(platform::ansi::ToUtf8("\"u\":\"我@x.example\"")), std::string::npos) << records;
  EXPECT_NE(records.find("\"lm:\":\"ipsec\""), std::string::npos) << records;
}

}  // namespace
