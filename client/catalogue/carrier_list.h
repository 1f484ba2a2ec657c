// The reader of the carrier list "ipip.acl": one enciphered entry a line, either a carrier
// ("parts_of_the_NameNN", the name in the last part) or an address range owned by the carrier
// entry before it ("a.b.c.d/PP" and one further character). Ranges are compared as text
// against the user's address written with three digits an octet.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/triple_des.h"

namespace catalogue {

// The longest address part of a range entry and the longest carrier name, in bytes.
inline constexpr std::size_t kMaxEntryField = 99;

// "a.b.c.d" as "%03d.%03d.%03d.%03d", each part read as atoi reads it (missing parts 0).
std::string UserAddressKey(std::string_view address);

// True when `address` is four decimal parts of one to three digits, each at most 255, and
// nothing else: the only address detection can look up. An empty or malformed one would
// otherwise read as "000.000.000.000" and end at the list's last carrier.
bool IsUsableAddress(std::string_view address);

// True when the entry is a range entry (its first byte is a digit 1 to 9).
bool IsRangeEntry(std::string_view entry);

struct RangeBounds {
  std::string low;
  std::string high;
  bool Holds(std::string_view key) const { return low <= key && key <= high; }
};

// The bounds of a range entry: the block's first host and the address before its broadcast
// address. Empty for a prefix length of 40 or more or below 0, and for entries that do not
// fit the form (shorter than four bytes, or an address part over kMaxEntryField bytes).
std::optional<RangeBounds> BoundsOfRange(std::string_view entry);

// The carrier name of a carrier entry: with three or more "_"-separated parts, the last part
// without its last two bytes (at most kMaxEntryField bytes); otherwise empty.
std::string CarrierNameOf(std::string_view entry);

// The code a detected carrier name gives.
std::string_view CodeForDetectedName(std::string_view name);

// The code the list's lines (`content`, the file's bytes) give the user's address key; empty
// when the list holds no carrier entry before its first matching range (or at all), and
// when there is no cipher entry (every line would read as an empty carrier entry).
std::optional<std::string> CodeFromList(std::string_view content, std::string_view key,
                                        common::TripleDesEntry entry, const common::CipherKey& cipherKey);

}  // namespace catalogue
