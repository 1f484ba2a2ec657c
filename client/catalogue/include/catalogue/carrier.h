// The user's carrier, held as the process-wide `CarrierCode` that node ranking reads: the
// choice stored for the account in the settings file, or, when none is stored, the carrier
// whose address range in the shipped list "ipip.acl" holds the user's public address.
//
// The two sources map names to codes differently, as the service's node data expects:
//   detected name      "LianTong" → "351"; "YiDong", "TieTong" → "350"; any other → "349"
//   settings option    电信 (1) → "349"; 移动 (2) → "351"; 联通 (3) → "350"; 其他 (4) → "349"
#pragma once

#include <string>
#include <string_view>

#include "core/user_settings.h"

namespace catalogue {

// The code the process starts with, and the one for 电信 and unknown carriers.
inline constexpr std::string_view kDefaultCarrierCode = "349";

// The list file in the install folder.
inline constexpr std::string_view kCarrierListFile = "ipip.acl";

// The settings panel's options; their numbers are the values stored for the account.
enum class CarrierOption { Telecom = 1, Mobile = 2, Unicom = 3, Other = 4 };

// The current code, three digits. Stored and read as one unit, so any thread sees one whole
// code, never a mix of two.
std::string CarrierCode();

// Replaces the code with the first three bytes of `code` (padded with "0" when shorter).
// Any thread.
void SetCarrierCode(std::string_view code);

// Looks `publicAddress` (dotted, as the sign-in reply's field 8 reports it) up in the
// carrier list at `listPath` and sets the code the list gives it: the carrier entry before
// the first range that holds the address, or the last carrier entry when none does. A
// missing or unreadable list, one without a carrier entry, an address that is not four
// decimal parts, or a cipher library that could not be loaded leave the code as it was.
void DetectCarrierFrom(const std::string& listPath, std::string_view publicAddress);

// DetectCarrierFrom on the list in the install folder. The body of the detection thread.
void DetectCarrier(std::string_view publicAddress);

// What ApplyStoredCarrier found.
struct StoredCarrier {
  CarrierOption ticked = CarrierOption::Telecom;  // the option the panel shows as chosen
  bool detecting = false;                         // a detection thread was started
};

// For the signed-in `account`: sets the code to "349", then reads the stored choice. "1" to
// "4" set the code as the panel's option does; "0" or no value starts DetectCarrier on a
// detached thread with `publicAddress` when that is a usable address (four decimal parts);
// any other value changes nothing.
StoredCarrier ApplyStoredCarrier(const core::UserSettings& settings, std::string_view account,
                                 std::string_view publicAddress);

// The user picked `option` on the panel: sets the code and stores the choice at once.
void SetCarrierChoice(const core::UserSettings& settings, std::string_view account, CarrierOption option);

}  // namespace catalogue
