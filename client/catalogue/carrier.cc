/*
 * Keeps the process's current carrier code, three digits that other code reads through
 * CarrierCode. The code comes from the user's stored choice or, when none is stored, from looking
 * the public address up in the carrier list on a thread of its own. That thread and the readers
 * share one atomic value, so a reader sees either the old code or the new one.
 */
#include "catalogue/carrier.h"

#include <atomic>
#include <thread>

#include "carrier_list.h"
#include "common/triple_des.h"
#include "platform/fs.h"

namespace catalogue {
namespace {

// The stored choice's key in the account's section.
constexpr std::string_view kChoiceKey = "宽带运营";

// Three digits and a terminator: small enough to be replaced as one atomic unit.
struct CodeDigits {
  char text[4];
};

// The result has three characters whatever comes in: a longer code is cut, a shorter one keeps the
// zeros behind it ("35" becomes "350"), and an empty one gives "000".
CodeDigits Digits(std::string_view code) {
  CodeDigits digits{{'0', '0', '0', '\0'}};
  code.substr(0, 3).copy(digits.text, 3);
  return digits;
}

std::atomic<CodeDigits>& Code() {
  static std::atomic<CodeDigits> code{Digits(kDefaultCarrierCode)};
  return code;
}

std::string_view CodeForOption(CarrierOption option) {
  switch (option) {
    case CarrierOption::Mobile:
      return "351";
    case CarrierOption::Unicom:
      return "350";
    case CarrierOption::Telecom:
    case CarrierOption::Other:
      break;
  }
  return "349";
}

}  // namespace

std::string CarrierCode() { return std::string(Code().load().text, 3); }

void SetCarrierCode(std::string_view code) { Code().store(Digits(code)); }

// Each early return, and a list that yields no code, leaves the current code as it was.
void DetectCarrierFrom(const std::string& listPath, std::string_view publicAddress) {
  if (!IsUsableAddress(publicAddress)) return;
  const common::TripleDesEntry entry = common::LoadTripleDes();
  if (entry == nullptr) return;
  const std::string key = UserAddressKey(publicAddress);
  std::string content;
  if (!platform::fs::ReadFile(listPath, content)) return;
  const std::optional<std::string> code =
      CodeFromList(content, key, entry, common::SystemKey());
  if (code) SetCarrierCode(*code);
}

void DetectCarrier(std::string_view publicAddress) {
  DetectCarrierFrom(platform::fs::InstallDirectory() + std::string(kCarrierListFile), publicAddress);
}

StoredCarrier ApplyStoredCarrier(const core::UserSettings& settings, std::string_view account,
                                 std::string_view publicAddress) {
  // Set first, so that the paths without a usable choice or address end on the default and not on
  // the code of an earlier account.
  SetCarrierCode(kDefaultCarrierCode);
  StoredCarrier result;
  const std::string stored = settings.ReadEnciphered(account, kChoiceKey, "0");
  if (stored == "0") {
    if (!IsUsableAddress(publicAddress)) return result;
    // The thread is detached and may outlive the caller's buffer, so it gets its own copy of the
    // address.
    std::thread(DetectCarrier, std::string(publicAddress)).detach();
    result.detecting = true;
  } else if (stored.size() == 1 && stored[0] >= '1' && stored[0] <= '4') {
    // The digit is the option's number, as SetCarrierChoice writes it. Other texts, such as "5" or
    // "12", tick nothing and leave the default code.
    result.ticked = static_cast<CarrierOption>(stored[0] - '0');
    SetCarrierCode(CodeForOption(result.ticked));
  }
  return result;
}

void SetCarrierChoice(const core::UserSettings& settings, std::string_view account, CarrierOption option) {
  SetCarrierCode(CodeForOption(option));
  settings.WriteEnciphered(account, kChoiceKey, std::to_string(static_cast<int>(option)));
}

}  // namespace catalogue
