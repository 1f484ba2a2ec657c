// Phonebook entries and their dial parameters: the system's own, in its default phonebook.
#include <cstring>

#include "platform/ras.h"
#include "ras/dial_fields.h"
#include "ras/rasapi.h"

namespace platform::ras {
namespace {

using ras_api::RASDIALPARAMSA;
using ras_api::RASENTRYA;
using ras_host::CopyField;
using ras_host::FieldText;

}  // namespace

long SetEntryProperties(std::string_view entryName, const Entry& entry) {
  RASENTRYA record{};
  record.dwSize = sizeof record;
  if (!ras_host::IsEntryName(entryName) || !CopyField(record.szLocalPhoneNumber, entry.localPhoneNumber) ||
      !CopyField(record.szDeviceType, entry.deviceType) || !CopyField(record.szDeviceName, entry.deviceName)) {
    return ras_host::kErrorInvalidParameter;
  }
  record.dwType = entry.type;
  record.dwfNetProtocols = entry.netProtocols;
  record.dwRedialCount = entry.redialCount;
  record.dwRedialPause = entry.redialPause;
  record.dwVpnStrategy = entry.vpnStrategy;
  record.dwfOptions = entry.options;
  record.dwfOptions2 = entry.options2;
  record.dwEncryptionType = entry.encryptionType;
  record.dwFramingProtocol = entry.framingProtocol;
  record.dwCountryID = entry.countryId;
  record.dwCountryCode = entry.countryCode;
  record.dwDialMode = entry.dialMode;
  record.dwDialExtraPercent = entry.dialExtraPercent;
  record.dwDialExtraSampleSeconds = entry.dialExtraSampleSeconds;
  record.dwHangUpExtraPercent = entry.hangUpExtraPercent;
  record.dwHangUpExtraSampleSeconds = entry.hangUpExtraSampleSeconds;
  const std::string name(entryName);
  return static_cast<long>(::RasSetEntryPropertiesA(nullptr, name.c_str(), &record, sizeof record, nullptr, 0));
}

long GetEntryProperties(std::string_view entryName, Entry& entry) {
  if (!ras_host::IsEntryName(entryName)) return ras_host::kErrorInvalidParameter;
  RASENTRYA record{};
  record.dwSize = sizeof record;
  DWORD size = sizeof record;
  const std::string name(entryName);
  if (DWORD error = ::RasGetEntryPropertiesA(nullptr, name.c_str(), &record, &size, nullptr, nullptr); error != 0) {
    return static_cast<long>(error);
  }
  Entry read;
  read.type = record.dwType;
  read.netProtocols = record.dwfNetProtocols;
  read.redialCount = record.dwRedialCount;
  read.redialPause = record.dwRedialPause;
  read.vpnStrategy = record.dwVpnStrategy;
  read.options = record.dwfOptions;
  read.options2 = record.dwfOptions2;
  read.encryptionType = record.dwEncryptionType;
  read.framingProtocol = record.dwFramingProtocol;
  read.countryId = record.dwCountryID;
  read.countryCode = record.dwCountryCode;
  read.dialMode = record.dwDialMode;
  read.dialExtraPercent = record.dwDialExtraPercent;
  read.dialExtraSampleSeconds = record.dwDialExtraSampleSeconds;
  read.hangUpExtraPercent = record.dwHangUpExtraPercent;
  read.hangUpExtraSampleSeconds = record.dwHangUpExtraSampleSeconds;
  read.localPhoneNumber = FieldText(record.szLocalPhoneNumber);
  read.deviceType = FieldText(record.szDeviceType);
  read.deviceName = FieldText(record.szDeviceName);
  entry = std::move(read);
  return 0;
}

long SetEntryDialParams(const DialParams& params, bool keepPassword) {
  RASDIALPARAMSA record{};
  if (!ras_host::FillDialParams(params, record)) return ras_host::kErrorInvalidParameter;
  long error = static_cast<long>(::RasSetEntryDialParamsA(nullptr, &record, keepPassword ? FALSE : TRUE));
  ::SecureZeroMemory(record.szPassword, sizeof record.szPassword);
  return error;
}

long GetEntryDialParams(std::string_view entryName, DialParams& params) {
  RASDIALPARAMSA record{};
  record.dwSize = sizeof record;
  if (!ras_host::IsEntryName(entryName) || !CopyField(record.szEntryName, entryName)) {
    return ras_host::kErrorInvalidParameter;
  }
  BOOL passwordKept = FALSE;
  if (DWORD error = ::RasGetEntryDialParamsA(nullptr, &record, &passwordKept); error != 0) {
    return static_cast<long>(error);
  }
  DialParams read;
  read.entryName = std::string(entryName);
  read.userName = FieldText(record.szUserName);
  read.domain = FieldText(record.szDomain);
  if (passwordKept) read.password = FieldText(record.szPassword);
  ::SecureZeroMemory(record.szPassword, sizeof record.szPassword);
  params = std::move(read);
  return 0;
}

}  // namespace platform::ras
