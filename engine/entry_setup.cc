/*
 * Builds the dial-up entry for a tunnel kind and saves it, then its dial parameters, through the
 * dial-up service. The entry is saved first because the parameters are stored under its name. Both
 * results are logged, and only when both are zero does the set-up count as done.
 */
#include "entry_setup.h"

#include <string>

#include "common/status_keys.h"
#include "engine_log.h"
#include "mode_table.h"

namespace engine {

// Fills in what all kinds share, then the switch adds the protocol and its option bits. Fields a
// case leaves alone keep the defaults of Entry, so the country, framing and extra-line values are
// set for IKEv2 alone.
platform::ras::Entry EntryFor(int tunnelKind, std::string_view serverAddress) {
  platform::ras::Entry entry;
  entry.type = 2;          // a VPN
  entry.netProtocols = 4;  // IP
  entry.redialCount = 3;
  entry.redialPause = 60;
  entry.localPhoneNumber = std::string(serverAddress);
  entry.deviceType = "vpn";
  entry.deviceName = "RAS VPN Line 1";
  switch (tunnelKind) {
    case kIkev2:
      entry.vpnStrategy = platform::ras::kVpnStrategyIkev2Only;
      entry.options = 0x21000;  // data encryption and EAP required
      entry.options2 = 0x10;    // pre-shared key
      entry.encryptionType = 3;
      entry.framingProtocol = 1;
      entry.countryId = 86;
      entry.countryCode = 86;
      entry.dialMode = 1;
      entry.dialExtraPercent = 75;
      entry.dialExtraSampleSeconds = 120;
      entry.hangUpExtraPercent = 10;
      entry.hangUpExtraSampleSeconds = 120;
      break;
    case kL2tp:
      entry.vpnStrategy = platform::ras::kVpnStrategyL2tpOnly;
      // L2TP and PPTP use the same options value and are told apart by the strategy and options2.
      entry.options = 0x3D0D0300;
      entry.options2 = 0x10;
      break;
    case kPptp:
      entry.vpnStrategy = platform::ras::kVpnStrategyPptpOnly;
      entry.options = 0x3D0D0300;
      entry.options2 = 0x6F;
      break;
    // Any other kind leaves the choice of protocol to the system instead of failing.
    default:
      entry.vpnStrategy = platform::ras::kVpnStrategyDefault;
      entry.options = 0x0C000900;
      entry.options2 = 0x100;  // reconnect if dropped
      break;
  }
  return entry;
}

bool SetUpEntry(const DialRequest& request, const platform::ras::DialParams& params) {
  // Tunnel kinds count from zero and the log from one, so kind 0 appears as Mode1.
  const int k = request.tunnelKind + 1;
  // Points into params, so it is valid only while the caller's object lives unchanged.
  const char* entryName = params.entryName.c_str();
  Log("Mode%d 正在创建拨号. (Entry:%s)", k, entryName);
  long created = platform::ras::SetEntryProperties(params.entryName,
                                                   EntryFor(request.tunnelKind, request.serverAddress.View()));
  if (created != 0) {
    // Tells the client that the attempt is over, since nothing can be dialled without an entry;
    // WriteStatus drops it if a newer attempt has taken over.
    request.attempt->WriteStatus(common::status::kEndFlag, "1");
    Log("Mode%d 拨号创建失败. (ERROR:%ld)", k, created);
    return false;
  }
  Log("Mode%d 拨号创建成功. (State:%d)", k, 0);
  // Saving dial parameters needs no extra privilege on this host (the system enables its
  // shutdown privilege for it elsewhere).
  long saved = platform::ras::SetEntryDialParams(params, true);
  Log("Mode%d 设置拨号属性. (State:%ld  Entry:%s)", k, saved, entryName);
  // A failed save is reported by this result and the log line alone; no status key is written for
  // it.
  return saved == 0;
}

}  // namespace engine
