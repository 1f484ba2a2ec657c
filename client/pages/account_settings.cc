/*
 * Binds one account name to every settings call, so callers pass only a key and value. Nothing is
 * cached: each call goes to the installed UserSettings, and ReadNumber builds on Read.
 */
#include "account_settings.h"

#include <utility>

#include "common/text.h"
#include "core/enciphered_text.h"
#include "core/user_settings.h"

namespace pages {

AccountSettings::AccountSettings(std::string account) : account_(std::move(account)) {}

std::string AccountSettings::Read(std::string_view key, std::string_view fallback) const {
  return core::UserSettings::Installed().ReadEnciphered(account_, key, fallback);
}

void AccountSettings::Write(std::string_view key, std::string_view value) const {
  core::UserSettings::Installed().WriteEnciphered(account_, key, value);
}

int AccountSettings::ReadNumber(std::string_view key, std::string_view fallback) const {
  const std::string value = Read(key, fallback);
  // A value without leading digits is no number: it reads as the default.
  const std::string_view trimmed = common::TrimWhiteSpace(value);
  // Index of the first digit, past one optional sign: "-12" gives 1 and passes, while a lone "-"
  // has nothing at index 1 and yields the fallback.
  const std::size_t digits = !trimmed.empty() && (trimmed[0] == '-' || trimmed[0] == '+') ? 1 : 0;
  const bool numeric = trimmed.size() > digits && trimmed[digits] >= '0' && trimmed[digits] <= '9';
  return common::ReadNumber(numeric ? std::string_view(value) : fallback);
}

std::string AccountSettings::ReadPlain(std::string_view key, std::string_view fallback) const {
  // Only the section name is enciphered here; the key goes through as given.
  return core::UserSettings::Installed().ReadPlain(core::EncipherText(account_), key, fallback);
}

void AccountSettings::WritePlain(std::string_view key, std::string_view value) const {
  core::UserSettings::Installed().WritePlain(core::EncipherText(account_), key, value);
}

}  // namespace pages
