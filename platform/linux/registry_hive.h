// The text of one registry hive file. INI-like, edited line by line through IniDocument:
//
//   [SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Kestro2.30]
//   @=sz:the default value
//   DisplayName=sz:Kestro 3.0
//   setlnk=dword:1
//
// One section per key, named by its path (names joined by single '\'); a key exists when
// its section does. A value is "name=sz:<bytes>" or "name=dword:<decimal>"; "@" names the
// default value. String bytes follow "sz:" exactly as given (any byte but a line break).
// In a key path or value name, the bytes that would change how the line reads ('%', '[',
// ']', line breaks; in value names '=' too, and '@' in front; a blank at either end) are
// written as %XX, so every name has one spelling and names compare as they are written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ini_document.h"

namespace platform::linux_host {

// The names of a key path: '\' separates them (never the trail byte of a two-byte
// character); empty names, from leading, trailing or doubled separators, are dropped.
std::vector<std::string> KeyNames(std::string_view path);

class RegistryHive {
 public:
  explicit RegistryHive(std::string_view text);

  // `key` is a path as KeyNames reads it; the empty path is the hive's root, which always
  // exists. Results are platform::registry's error numbers.
  bool HasKey(std::string_view key) const;
  // Adds the key and every missing key above it; true when anything was added.
  bool CreateKey(std::string_view key);

  long ReadString(std::string_view key, std::string_view name, std::string& value) const;
  long ReadDword(std::string_view key, std::string_view name, std::uint32_t& value) const;

  // Create the key as needed; a value of the other type is replaced.
  void WriteString(std::string_view key, std::string_view name, std::string_view value);
  void WriteDword(std::string_view key, std::string_view name, std::uint32_t value);

  long DeleteValue(std::string_view key, std::string_view name);

  // The names of the key's direct subkeys, in the order of the file, which is the order
  // they were created in.
  std::vector<std::string> Subkeys(std::string_view key) const;

  std::string Text() const;

 private:
  long ReadRaw(std::string_view key, std::string_view name, std::string& raw) const;

  IniDocument document_;
  bool empty_;
};

}  // namespace platform::linux_host
