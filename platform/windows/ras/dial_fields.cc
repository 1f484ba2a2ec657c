#include "ras/dial_fields.h"

namespace platform::ras_host {

bool IsEntryName(std::string_view name) {
  return !name.empty() && name.size() <= static_cast<std::size_t>(ras_api::kMaxEntryName) &&
         name.find('\0') == std::string_view::npos;
}

bool FillDialParams(const ras::DialParams& params, ras_api::RASDIALPARAMSA& record) {
  record = {};
  record.dwSize = sizeof record;
  return IsEntryName(params.entryName) && CopyField(record.szEntryName, params.entryName) &&
         CopyField(record.szPhoneNumber, params.phoneNumber) && CopyField(record.szUserName, params.userName) &&
         CopyField(record.szPassword, params.password) && CopyField(record.szDomain, params.domain);
}

}  // namespace platform::ras_host
