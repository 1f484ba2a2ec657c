/*
 * Finds the carrier code for an address in an enciphered list in which name lines are followed by
 * the address ranges they cover. The address and the range bounds are both written with three
 * digits per octet, so that comparing them as text orders them as numbers. CodeFromList deciphers
 * line by line, remembers the code of the latest name line and stops at the first range that holds
 * the address.
 */
#include "carrier_list.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "common/text.h"

namespace catalogue {
namespace {

// A line longer than this holds no entry the list's fields could take; the rest is dropped.
constexpr std::size_t kMaxLine = 1023;

// Room for four decimal ints, the dots and the terminator.
using AddressText = std::array<char, 4 * 11 + 4>;

// An int takes at most 11 characters, so four of them with three dots and the terminator fill the
// 48 bytes at most. Formats with fewer fields leave the surplus arguments unread, which printf
// allows.
std::string Format(const char* format, int a, int b = 0, int c = 0, int d = 0) {
  AddressText text{};
  const int written = std::snprintf(text.data(), text.size(), format, a, b, c, d);
  return written < 0 ? std::string() : std::string(text.data(), std::min<std::size_t>(written, text.size() - 1));
}

// The four octets of a dotted address, each read as atoi reads it; missing ones are 0.
std::array<int, 4> Octets(std::string_view address) {
  std::array<int, 4> octets{};
  const std::vector<std::string> parts = common::SplitText(address, '.');
  for (std::size_t i = 0; i < octets.size() && i < parts.size(); ++i) octets[i] = common::ReadNumber(parts[i]);
  return octets;
}

}  // namespace

std::string UserAddressKey(std::string_view address) {
  const std::array<int, 4> o = Octets(address);
  return Format("%03d.%03d.%03d.%03d", o[0], o[1], o[2], o[3]);
}

bool IsUsableAddress(std::string_view address) {
  const std::vector<std::string> parts = common::SplitText(address, '.');
  // The count is tested first because back() needs a non-empty address. The test for a final dot
  // refuses "1.2.3.4." however the split treats the empty tail.
  if (parts.size() != 4 || address.back() == '.') return false;
  return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
    // At most three digits, checked before the number is read, so the value cannot overflow; "256"
    // then fails the last test.
    return !part.empty() && part.size() <= 3 &&
           std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           common::ReadNumber(part) <= 255;
  });
}

bool IsRangeEntry(std::string_view entry) { return !entry.empty() && entry[0] >= '1' && entry[0] <= '9'; }

std::optional<RangeBounds> BoundsOfRange(std::string_view entry) {
  // The length is tested before 4 is taken off, since the unsigned difference would wrap for a
  // shorter entry.
  if (entry.size() < 4 || entry.size() - 4 > kMaxEntryField) return std::nullopt;
  const std::string_view address = entry.substr(0, entry.size() - 4);
  const int prefix = common::ReadNumber(entry.substr(entry.size() - 3, 2));
  // A negative prefix such as "-5" would make r negative and the shifts below undefined.
  if (prefix < 0) return std::nullopt;
  const std::array<int, 4> o = Octets(address);
  const int q = prefix / 8;
  const int r = prefix % 8;
  // The top r bits of the octet the prefix ends in. With r = 0 the mask is 0 and size is 256, so
  // that octet runs over its whole range.
  const int mask = ((1 << r) - 1) << (8 - r);
  const int size = 1 << (8 - r);
  switch (q) {
    case 0:
      // The low bound's zeros stay unpadded; "." sorts below every digit, so it still sorts
      // below every key of its first octet.
      return RangeBounds{Format("%03d.0.0.1", o[0] & mask), Format("%03d.255.255.254", (o[0] & mask) + size - 1)};
    case 1:
      return RangeBounds{Format("%03d.%03d.%03d.%03d", o[0], o[1] & mask, 0, 1),
                         Format("%03d.%03d.255.254", o[0], (o[1] & mask) + size - 1)};
    case 2:
      return RangeBounds{Format("%03d.%03d.%03d.%03d", o[0], o[1], o[2] & mask, 1),
                         Format("%03d.%03d.%03d.254", o[0], o[1], (o[2] & mask) + size - 1)};
    case 3:
      // Prefixes 25 to 31 start at their block's first host but end where the /24 ends.
      return RangeBounds{Format("%03d.%03d.%03d.%03d", o[0], o[1], o[2], (o[3] & mask) + 1),
                         Format("%03d.%03d.%03d.254", o[0], o[1], o[2])};
    case 4: {
      std::string only = Format("%03d.%03d.%03d.%03d", o[0], o[1], o[2], o[3]);
      return RangeBounds{only, only};
    }
    default:
      return std::nullopt;
  }
}

// The name is the part after the last underscore without its final two characters:
// "1_2_LianTongxx" gives "LianTong". Fewer than three parts, or a last part too short, give an
// empty name.
std::string CarrierNameOf(std::string_view entry) {
  const std::vector<std::string> parts = common::SplitText(entry, '_');
  if (parts.size() < 3 || parts.back().size() < 2) return {};
  const std::string& last = parts.back();
  return last.substr(0, std::min(last.size() - 2, kMaxEntryField));
}

std::string_view CodeForDetectedName(std::string_view name) {
  if (name == "LianTong") return "351";
  if (name == "YiDong" || name == "TieTong") return "350";
  return "349";
}

std::optional<std::string> CodeFromList(std::string_view content, std::string_view key,
                                        common::TripleDesEntry entry, const common::CipherKey& cipherKey) {
  std::optional<std::string> code;
  if (entry == nullptr) return code;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::string_view line = content.substr(0, std::min(end, kMaxLine));
    // The whole line goes, including what was cut beyond kMaxLine, so the tail is not read as a
    // line of its own. Without a newline end is npos, and end + 1 would wrap to 0 and keep the
    // loop on the same line.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);

    const std::string text = common::DecipherListLine(entry, cipherKey, line);
    if (!IsRangeEntry(text)) {
      // Holds for the ranges that follow, until the next name line replaces it.
      code = std::string(CodeForDetectedName(CarrierNameOf(text)));
      continue;
    }
    const std::optional<RangeBounds> bounds = BoundsOfRange(text);
    // A range that cannot be parsed is passed over. The first match ends the walk, before a later
    // name line can change the code.
    if (bounds && bounds->Holds(key)) break;
  }
  return code;
}

}  // namespace catalogue
