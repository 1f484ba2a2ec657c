#include "service/endpoints.h"

#include <string>

#include "common/build_settings.h"

namespace service::endpoints {
namespace {

using common::BuildSetting;

// The field the system formats the result report into.
constexpr std::size_t kReportFieldSize = 2048;
constexpr const char* kClientVersion = "3.0.1.3";
constexpr std::array<const char*, 5> kReasonFlags{"&flags%5B%5D=o", "&flags%5B%5D=s", "&flags%5B%5D=f",
                                                  "&flags%5B%5D=n", "&flags%5B%5D=u"};

std::string On(BuildSetting host, std::string_view pathAndQuery) {
  return "http://" + common::GetBuildSetting(host) + std::string(pathAndQuery);
}

std::string Web(std::string_view pathAndQuery) { return On(BuildSetting::WebHost, pathAndQuery); }
std::string Control(std::string_view pathAndQuery) { return On(BuildSetting::ControlHost, pathAndQuery); }

bool StaysAsItIs(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

}  // namespace

std::string QueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    if (StaysAsItIs(byte)) {
      encoded += c;
    } else if (byte == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

std::string SignIn(std::string_view account, std::string_view password) {
  return Web("/member/soft_login.php?u=" + QueryValue(account) + "&p=" + QueryValue(password));
}

std::string RegisterPage() { return Web("/member/reg_new.php"); }
std::string RecoverPasswordPage() { return Web("/member/resetpassword.php"); }
std::string MembershipPage() { return Web("/member/buy.php"); }
std::string ProductInformationPage() { return Web("/about/5959.html"); }
std::string WebHostRoot() { return Web("/"); }

std::optional<std::string> ResultReport(std::string_view account, std::string_view serverIp, int gid,
                                        int accelKind, std::string_view tunnelKind, int loginService) {
  std::string path = "/member/soft_submit.php?u=" + QueryValue(account) + "&ip=" + QueryValue(serverIp) +
                     "&r=local&gid=" + std::to_string(gid) + "&zid=zid&sm:=" + std::to_string(accelKind) +
                     "&lm:=" + QueryValue(tunnelKind) + "&ls=" + std::to_string(loginService);
  if (path.size() >= kReportFieldSize) return std::nullopt;
  return Web(path);
}

std::string UninstallFeedback(const std::array<bool, 5>& reasons, std::string_view otherText) {
  std::string path = "/member/soft_feedback.php?dopost=save";
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    if (reasons[i]) path += kReasonFlags[i];
  }
  return Web(path + "&other_reseason=" + QueryValue(otherText) + "&version=" + kClientVersion);
}

std::string UpdateManifest() { return Control("/upgrade/kt/version.dat"); }
std::string NewVersionManifest() { return Control("/upgrade/kt/new/version.dat"); }
std::string GameCatalogue() { return Control("/vpn/game_select_config.html"); }

std::string NodeDirectory(std::string_view account, std::string_view password) {
  return Control("/vpn/cfgcontrol.php?u=" + QueryValue(account) + "&p=" + QueryValue(password));
}

std::string LoadTable() { return Control("/vpn/serverload_sp.html"); }

std::string CustomerServiceChat() {
  return On(BuildSetting::ChatHost, "/page/portalpage/wpa.php?uin=" +
                                        QueryValue(common::GetBuildSetting(BuildSetting::ServiceAccount)) +
                                        "&aty=0&a=0&curl=&ty=1");
}

}  // namespace service::endpoints
