/*
 * Maps settings onto one profile file, either as given or with every name and value enciphered.
 * The object holds only the path, which is why even the writing methods are const.
 */
#include "core/user_settings.h"

#include "core/enciphered_text.h"
#include "platform/fs.h"
#include "platform/profile.h"

namespace core {

UserSettings::UserSettings(std::string path) : path_(std::move(path)) {}

const UserSettings& UserSettings::Installed() {
  // Built on first use and, as a function-local static, only once even when several threads arrive
  // together.
  static const UserSettings settings(platform::fs::InstallDirectory() + "user.ini");
  return settings;
}

std::string UserSettings::ReadEnciphered(std::string_view section, std::string_view key,
                                         std::string_view fallback) const {
  // The fallback is enciphered as well, because whatever the profile read returns goes through
  // DecipherText; a plain "0" would come back as different text.
  return DecipherText(platform::profile::ReadString(path_, EncipherText(section), EncipherText(key),
                                                    EncipherText(fallback)));
}

void UserSettings::WriteEnciphered(std::string_view section, std::string_view key,
                                   std::string_view value) const {
  platform::profile::WriteString(path_, EncipherText(section), EncipherText(key), EncipherText(value));
}

std::string UserSettings::ReadPlain(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
  return platform::profile::ReadString(path_, section, key, fallback);
}

int UserSettings::ReadPlainInt(std::string_view section, std::string_view key, int fallback) const {
  return platform::profile::ReadInt(path_, section, key, fallback);
}

void UserSettings::WritePlain(std::string_view section, std::string_view key,
                              std::string_view value) const {
  platform::profile::WriteString(path_, section, key, value);
}

void UserSettings::Remove() const { platform::fs::DeleteFile(path_); }

}  // namespace core
