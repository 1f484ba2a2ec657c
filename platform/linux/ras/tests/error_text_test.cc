#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/ansi.h"
#include "platform/ras.h"

namespace {

namespace ras = platform::ras;

// rasdial prints "远程访问错误 N - <text>", and the system takes a line that ends with a
// digit and "。" for rasdial's failure line: no text may end that way.
bool EndsLikeAFailureLine(const std::string& text) {
  const std::string fullStop = "。";
  return text.size() > fullStop.size() && text.ends_with(fullStop) &&
         std::isdigit(static_cast<unsigned char>(text[text.size() - fullStop.size() - 1]));
}

TEST(ErrorText, WordsTheDialUpServicesMessagesInGbk) {
  struct Case {
    long error;
    const char* phrase;  // GBK, as this test is compiled
  } cases[] = {
      {6, "句柄"},     {87, "参数"},       {608, "设备"},     {623, "电话簿"},
      {628, "连接"},   {691, "用户名或密码"}, {718, "没有及时响应"}, {800, "VPN 连接"},
      {809, "防火墙"}, {868, "服务器的名称"}, {13801, "IKE 身份验证凭据"},
  };
  for (const Case& c : cases) {
    std::string text = ras::ErrorText(c.error);
    SCOPED_TRACE(std::to_string(c.error) + ": " + platform::ansi::ToUtf8(text));
    EXPECT_NE(text.find(c.phrase), std::string::npos);
    EXPECT_EQ(text.find(std::to_string(c.error)), std::string::npos) << "a known number has its own words";
    EXPECT_FALSE(EndsLikeAFailureLine(text));
  }
}

TEST(ErrorText, OtherNumbersGetATextNamingThem) {
  for (long error : {600L, 13806L, 99999L}) {
    std::string text = ras::ErrorText(error);
    SCOPED_TRACE(platform::ansi::ToUtf8(text));
    EXPECT_NE(text.find(std::to_string(error)), std::string::npos);
    EXPECT_NE(text.find("错误"), std::string::npos);
    EXPECT_FALSE(EndsLikeAFailureLine(text));
  }
}

}  // namespace
