// "user.ini", the settings file client and engine share. Most sections, keys and values are
// stored enciphered; section "status" and a few keys are plain. Every call reads or writes
// the file on disk at once, so several threads and processes can use it together.
#pragma once

#include <string>
#include <string_view>

namespace core {

class UserSettings {
 public:
  explicit UserSettings(std::string path);

  // The settings file in the install folder.
  static const UserSettings& Installed();

  const std::string& Path() const { return path_; }

  // Section, key, fallback and value are plain; they are enciphered on the way in and the
  // value deciphered on the way out. Values are read whole, whatever their length.
  std::string ReadEnciphered(std::string_view section, std::string_view key,
                             std::string_view fallback) const;
  void WriteEnciphered(std::string_view section, std::string_view key,
                       std::string_view value) const;

  std::string ReadPlain(std::string_view section, std::string_view key,
                        std::string_view fallback) const;
  int ReadPlainInt(std::string_view section, std::string_view key, int fallback) const;
  void WritePlain(std::string_view section, std::string_view key, std::string_view value) const;

  // Deletes the whole file, and with it every remembered account and preference.
  void Remove() const;

 private:
  std::string path_;
};

}  // namespace core
