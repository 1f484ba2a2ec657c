// The dial-up service's messages for its error numbers, as the acceleration log shows them.
// This file is host code, so its literals are UTF-8 and become ANSI on the way out.
#include <string>

#include "platform/ansi.h"
#include "platform/ras.h"

namespace platform::ras {
namespace {

struct Message {
  long error;
  const char* text;
};

constexpr Message kMessages[] = {
    {6, "句柄无效，该连接已经不存在。"},
    {87, "参数不正确。"},
    {602, "端口已经打开，正在使用中。"},
    {608, "所需的拨号设备不存在，无法进行连接。"},
    {619, "无法建立到远程计算机的连接，所用的端口已被关闭。"},
    {623, "在电话簿中找不到该连接的条目。"},
    {624, "无法写入电话簿文件。"},
    {628, "连接在完成之前被关闭了。"},
    {629, "连接已被远程计算机关闭。"},
    {631, "连接已被用户断开。"},
    {651, "调制解调器或其他连接设备报告了错误。"},
    {678, "远程计算机没有应答。"},
    {691, "由于用户名或密码在此域上无效，访问被拒绝。"},
    {718, "远程计算机没有及时响应，连接已被终止。"},
    {720, "无法建立连接，没有为此连接配置可用的网络协议。"},
    {789, "L2TP 连接尝试失败，在与远程计算机进行初始安全协商时出现了错误。"},
    {800,
     "无法建立 VPN 连接。VPN 服务器可能无法访问，"
     "或者没有为此连接正确配置安全参数。"},
    {809,
     "无法建立您的计算机与 VPN 服务器之间的网络连接，因为远程服务器没有响应。"
     "可能是两者之间的某个网络设备（例如防火墙、NAT 或路由器）没有设置为允许 VPN 连接。"},
    {868, "远程连接没有建立，因为无法解析远程访问服务器的名称。"},
    {13801, "IKE 身份验证凭据不可接受。"},
};

}  // namespace

std::string ErrorText(long error) {
  for (const Message& message : kMessages) {
    if (message.error == error) return ansi::FromUtf8(message.text);
  }
  // The number stands inside the sentence: a line that ends in a digit and "。" is how the
  // system tells a failed dial from rasdial's output.
  return ansi::FromUtf8("远程访问出现错误（错误代码 " + std::to_string(error) +
                        "），请检查网络设置后重试。");
}

}  // namespace platform::ras
