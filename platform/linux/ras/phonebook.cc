// Phonebook entries and their dial parameters, kept with platform::profile: one section per
// entry in the phonebook; kept passwords in a file of their own, readable by root alone.
#include <cstdint>

#include "platform/fs.h"
#include "platform/profile.h"
#include "platform/ras.h"
#include "ras/dial_fields.h"
#include "ras/ras_places.h"

namespace platform::ras {
namespace {

using ras_host::FitsLine;
using ras_host::IsEntryName;
using ras_host::kErrorCannotWritePhonebook;
using ras_host::kErrorInvalidParameter;

struct NumberField {
  const char* key;
  std::uint32_t Entry::*member;
};

// "type" comes last: an entry exists once its section holds "type", so a reader never takes
// a new entry for whole while it is still being written.
constexpr NumberField kNumberFields[] = {
    {"netProtocols", &Entry::netProtocols},
    {"redialCount", &Entry::redialCount},
    {"redialPause", &Entry::redialPause},
    {"vpnStrategy", &Entry::vpnStrategy},
    {"options", &Entry::options},
    {"options2", &Entry::options2},
    {"encryptionType", &Entry::encryptionType},
    {"framingProtocol", &Entry::framingProtocol},
    {"countryId", &Entry::countryId},
    {"countryCode", &Entry::countryCode},
    {"dialMode", &Entry::dialMode},
    {"dialExtraPercent", &Entry::dialExtraPercent},
    {"dialExtraSampleSeconds", &Entry::dialExtraSampleSeconds},
    {"hangUpExtraPercent", &Entry::hangUpExtraPercent},
    {"hangUpExtraSampleSeconds", &Entry::hangUpExtraSampleSeconds},
    {"type", &Entry::type},
};
constexpr const char* kExistenceKey = "type";

struct TextField {
  const char* key;
  std::string Entry::*member;
  std::size_t limit;
};

constexpr TextField kTextFields[] = {
    {"localPhoneNumber", &Entry::localPhoneNumber, ras_host::kMaxPhoneNumber},
    {"deviceType", &Entry::deviceType, ras_host::kMaxDeviceType},
    {"deviceName", &Entry::deviceName, ras_host::kMaxDeviceName},
};

constexpr const char* kUserNameKey = "userName";
constexpr const char* kDomainKey = "domain";
constexpr const char* kPasswordKey = "password";

// The value as profile reads it back unchanged: it takes blanks off both ends and one pair
// of enclosing quotes, so a value that has either travels inside one more pair of quotes.
std::string Protected(std::string_view value) {
  if (value.empty()) return {};
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front();
  if (blank(value.front()) || blank(value.back()) || quoted) return "\"" + std::string(value) + "\"";
  return std::string(value);
}

// A stored number: decimal digits that fit in 32 bits, else 0.
std::uint32_t ParseNumber(std::string_view text) {
  if (text.empty()) return 0;
  std::uint64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
    if (number > 0xFFFFFFFFu) return 0;
  }
  return static_cast<std::uint32_t>(number);
}

std::string Read(const std::string& file, std::string_view entryName, const char* key) {
  return profile::ReadString(file, entryName, key, "");
}

bool EntryExists(std::string_view entryName) {
  return !Read(ras_host::PhonebookFile(), entryName, kExistenceKey).empty();
}

bool Write(const std::string& file, std::string_view entryName, const char* key, std::string_view value) {
  return profile::WriteString(file, entryName, key, Protected(value));
}

}  // namespace

long SetEntryProperties(std::string_view entryName, const Entry& entry) {
  if (!IsEntryName(entryName)) return kErrorInvalidParameter;
  for (const TextField& field : kTextFields) {
    if (!FitsLine(entry.*field.member, field.limit)) return kErrorInvalidParameter;
  }
  if (!ras_host::CreateStateFolder()) return kErrorCannotWritePhonebook;
  const std::string file = ras_host::PhonebookFile();
  for (const TextField& field : kTextFields) {
    if (!Write(file, entryName, field.key, entry.*field.member)) return kErrorCannotWritePhonebook;
  }
  for (const NumberField& field : kNumberFields) {
    if (!Write(file, entryName, field.key, std::to_string(entry.*field.member))) {
      return kErrorCannotWritePhonebook;
    }
  }
  return 0;
}

long GetEntryProperties(std::string_view entryName, Entry& entry) {
  if (!IsEntryName(entryName)) return kErrorInvalidParameter;
  if (!EntryExists(entryName)) return kErrorCannotFindEntry;
  const std::string file = ras_host::PhonebookFile();
  Entry read;
  for (const NumberField& field : kNumberFields) {
    read.*field.member = ParseNumber(Read(file, entryName, field.key));
  }
  for (const TextField& field : kTextFields) read.*field.member = Read(file, entryName, field.key);
  entry = std::move(read);
  return 0;
}

long SetEntryDialParams(const DialParams& params, bool keepPassword) {
  if (!IsEntryName(params.entryName) || !FitsLine(params.userName, ras_host::kMaxUserName) ||
      !FitsLine(params.domain, ras_host::kMaxDomain) || !FitsLine(params.password, ras_host::kMaxPassword)) {
    return kErrorInvalidParameter;
  }
  if (!EntryExists(params.entryName)) return kErrorCannotFindEntry;
  const std::string phonebook = ras_host::PhonebookFile();
  if (!Write(phonebook, params.entryName, kUserNameKey, params.userName) ||
      !Write(phonebook, params.entryName, kDomainKey, params.domain)) {
    return kErrorCannotWritePhonebook;
  }
  // A password that is not kept is forgotten, so it must not linger from an earlier call;
  // without a credentials file there is nothing to forget.
  const std::string credentials = ras_host::CredentialsFile();
  if (keepPassword || fs::Exists(credentials)) {
    if (!Write(credentials, params.entryName, kPasswordKey, keepPassword ? params.password : "")) {
      return kErrorCannotWritePhonebook;
    }
  }
  return 0;
}

long GetEntryDialParams(std::string_view entryName, DialParams& params) {
  if (!IsEntryName(entryName)) return kErrorInvalidParameter;
  if (!EntryExists(entryName)) return kErrorCannotFindEntry;
  const std::string phonebook = ras_host::PhonebookFile();
  DialParams read;
  read.entryName = std::string(entryName);
  read.userName = Read(phonebook, entryName, kUserNameKey);
  read.domain = Read(phonebook, entryName, kDomainKey);
  read.password = Read(ras_host::CredentialsFile(), entryName, kPasswordKey);
  params = std::move(read);
  return 0;
}

}  // namespace platform::ras
