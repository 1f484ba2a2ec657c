#include "error_messages.h"

namespace ras_double {
namespace {

struct Message {
  unsigned error;
  const char* text;
};

// GBK: the build's execution character set.
constexpr Message kMessages[] = {
    {6, "句柄无效。"},
    {623, "在电话簿中找不到该连接的条目。"},
    {691, "由于用户名或密码在此域上无效，访问被拒绝。"},
    {809,
     "无法建立您的计算机与 VPN 服务器之间的网络连接，因为远程服务器没有响应。"
     "可能是两者之间的某个网络设备（例如防火墙、NAT 或路由器）没有设置为允许 VPN 连接。"},
    {868, "远程连接没有建立，因为无法解析远程访问服务器的名称。"},
};

}  // namespace

const char* ErrorMessage(unsigned error) {
  for (const Message& message : kMessages) {
    if (message.error == error) return message.text;
  }
  return nullptr;
}

}  // namespace ras_double
