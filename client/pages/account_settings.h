// The signed-in account's section of the settings file, as the drawer's pages read and write
// it: enciphered keys for the settings options, plain keys for the announcement's marks.
// Every call reads or writes the file at once. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace pages {

class AccountSettings {
 public:
  explicit AccountSettings(std::string account);

  // Enciphered key and value under the enciphered account section.
  std::string Read(std::string_view key, std::string_view fallback) const;
  void Write(std::string_view key, std::string_view value) const;
  // A value read as atoi reads it; `fallback` when the key is absent or holds no number.
  int ReadNumber(std::string_view key, std::string_view fallback) const;

  // Plain key and value under the enciphered account section.
  std::string ReadPlain(std::string_view key, std::string_view fallback) const;
  void WritePlain(std::string_view key, std::string_view value) const;

  const std::string& Account() const { return account_; }

 private:
  std::string account_;
};

}  // namespace pages
