// The tunnel-address search of the routing, with its diagnostic listing of the adapters.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "routing.h"

namespace engine {
namespace {

namespace iphelper = platform::iphelper;

// Lists the host's network adapters on the console while looking for the tunnel's own address. The
// search stops at the first address of an adapter whose description begins with "Kestro". The
// result, empty when there is none, is both stored under the mutex and returned.
const char* TypeName(std::uint32_t type) {
  switch (type) {
    case iphelper::kAdapterOther: return "OTHER";
    case iphelper::kAdapterEthernet: return "ETHERNET";
    case iphelper::kAdapterTokenRing: return "TOKENRING";
    case iphelper::kAdapterFddi: return "FDDI";
    case iphelper::kAdapterPpp: return "PPP";
    case iphelper::kAdapterLoopback: return "LOOPBACK";
    case iphelper::kAdapterSlip: return "SLIP";
    default: return nullptr;
  }
}

std::string HardwareAddress(const std::vector<unsigned char>& bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    char digits[4];
    // Two digits and the terminator fit the buffer; bytes 0, 26, 255 give "00-1A-FF".
    std::snprintf(digits, sizeof digits, "%02X", byte);
    if (!text.empty()) text += '-';
    text += digits;
  }
  return text;
}

void Say(const std::string& line) { platform::console::WriteLine(line); }

}  // namespace

std::string Routing::FindTunnelAddress() {
  std::vector<iphelper::Adapter> adapters;
  std::string found;
  if (ip_.GetAdapters(adapters) == iphelper::kSuccess) {
    int addressesSeen = 0;
    int number = 0;
    for (const iphelper::Adapter& adapter : adapters) {
      Say("网卡数量：" + std::to_string(++number));
      Say("网卡名称：" + adapter.name);
      Say("网卡描述：" + adapter.description);
      if (adapter.type == iphelper::kAdapterPpp) Say("PP");
      // An unlisted type yields null, and its line is left out.
      if (const char* type = TypeName(adapter.type)) Say(std::string("网卡类型：") + type);
      Say("网卡MAC地址：" + HardwareAddress(adapter.hardwareAddress));
      Say("网卡IP地址如下：");
      // A description shorter than six characters compares unequal, without throwing.
      const bool tunnel = adapter.description.compare(0, 6, "Kestro") == 0;
      for (const iphelper::AdapterAddress& own : adapter.addresses) {
        Say("该网卡上的IP数量：" + std::to_string(++addressesSeen));
        Say("IP 地址：" + iphelper::ToDotted(own.address));
        if (tunnel) {
          found = iphelper::ToDotted(own.address);
          break;
        }
        Say("子网地址：" + iphelper::ToDotted(own.mask));
        Say("网关地址：" + iphelper::ToDotted(adapter.gateway));
      }
      // A matching adapter without addresses leaves this empty, so the search goes on.
      if (!found.empty()) break;
      Say(std::string(68, '-'));
    }
  }
  // Locked only now, so the mutex is not held during enumeration or printing. A failed search
  // overwrites the earlier address with an empty one.
  std::lock_guard lock(mutex_);
  tunnelAddress_ = found;
  return found;
}

}  // namespace engine
