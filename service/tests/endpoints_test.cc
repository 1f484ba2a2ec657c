#include "service/endpoints.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/scoped_environment.h"

namespace {

namespace endpoints = service::endpoints;

TEST(QueryValueTest, EncodesEveryByteButTheUnreservedOnes) {
  struct Case {
    std::string value;
    std::string encoded;
  };
  const Case cases[] = {
      {"azAZ09-_.~", "azAZ09-_.~"},
      {"a b", "a+b"},
      {"&#%+=?/:", "%26%23%25%2B%3D%3F%2F%3A"},
      {"中文", "%D6%D0%CE%C4"},  // GBK bytes, as the product holds its text
      {std::string("\x00\x7F\x80\xFF", 4), "%00%7F%80%FF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(endpoints::QueryValue(c.value), c.encoded);
  }
}

class EndpointsTest : public ::testing::Test {
 protected:
  testing_support::ScopedEnvironment web_{"KESTRO_WEB_HOST", "web.test:8080"};
  testing_support::ScopedEnvironment control_{"KESTRO_CONTROL_HOST", "ctl.test"};
  testing_support::ScopedEnvironment chat_{"KESTRO_CHAT_HOST", "chat.test"};
  testing_support::ScopedEnvironment account_{"KESTRO_SERVICE_ACCOUNT", "800 1"};
};

TEST_F(EndpointsTest, EveryAddressIsOnItsHostWithItsValuesEncoded) {
  struct Case {
    std::function<std::string()> address;
    std::string expected;
  };
  const Case cases[] = {
      {[] { return endpoints::SignIn("a&b c", "p#%"); },
       "http://web.test:8080/member/soft_login.php?u=a%26b+c&p=p%23%25"},
      {endpoints::RegisterPage, "http://web.test:8080/member/reg_new.php"},
      {endpoints::RecoverPasswordPage, "http://web.test:8080/member/resetpassword.php"},
      {endpoints::MembershipPage, "http://web.test:8080/member/buy.php"},
      {endpoints::ProductInformationPage, "http://web.test:8080/about/5959.html"},
      {endpoints::WebHostRoot, "http://web.test:8080/"},
      {[] { return endpoints::ResultReport("me@x.example", "203.0.113.9", 1002, 1, "ipsec", 0).value_or(""); },
       "http://web.test:8080/member/soft_submit.php?u=me%40x.example&ip=203.0.113.9&r=local&gid=1002&zid=zid"
       "&sm:=1&lm:=ipsec&ls=0"},
      {endpoints::UpdateManifest, "http://ctl.test/upgrade/kt/version.dat"},
      {endpoints::NewVersionManifest, "http://ctl.test/upgrade/kt/new/version.dat"},
      {endpoints::GameCatalogue, "http://ctl.test/vpn/game_select_config.html"},
      {[] { return endpoints::NodeDirectory("u 1", "p&2"); }, "http://ctl.test/vpn/cfgcontrol.php?u=u+1&p=p%262"},
      {endpoints::LoadTable, "http://ctl.test/vpn/serverload_sp.html"},
      {endpoints::CustomerServiceChat, "http://chat.test/page/portalpage/wpa.php?uin=800+1&aty=0&a=0&curl=&ty=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(c.address(), c.expected);
  }
}

TEST_F(EndpointsTest, FeedbackCarriesTheChosenReasonsInOrderThenTheTextAndVersion) {
  const std::string prefix = "http://web.test:8080/member/soft_feedback.php?dopost=save";
  EXPECT_EQ(endpoints::UninstallFeedback({false, true, false, false, false}, "slow game"),
            prefix + "&flags%5B%5D=s&other_reseason=slow+game&version=3.0.1.3");
  EXPECT_EQ(endpoints::UninstallFeedback({true, false, true, true, true}, "a&b"),
            prefix + "&flags%5B%5D=o&flags%5B%5D=f&flags%5B%5D=n&flags%5B%5D=u&other_reseason=a%26b&version=3.0.1.3");
}

// The report is formatted into a 2048-byte field; one that would not fit is not sent.
TEST_F(EndpointsTest, AReportThatDoesNotFitItsFieldIsRefused) {
  std::string path = endpoints::ResultReport("", "", 0, 0, "", 0).value_or("");
  std::size_t fixedLength = path.size() - std::string("http://web.test:8080").size();
  std::size_t room = 2047 - fixedLength;
  EXPECT_TRUE(endpoints::ResultReport(std::string(room, 'a'), "", 0, 0, "", 0).has_value());
  EXPECT_FALSE(endpoints::ResultReport(std::string(room + 1, 'a'), "", 0, 0, "", 0).has_value());
  EXPECT_FALSE(endpoints::ResultReport(std::string(room / 3 + 1, '&'), "", 0, 0, "", 0).has_value());
}

}  // namespace
