// Bounds and checks of the texts the dial-up facility stores and hands to dialers. The
// limits are the dial-up service's own field sizes, counted in ANSI bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::ras_host {

inline constexpr long kErrorInvalidParameter = 87;
inline constexpr long kErrorCannotWritePhonebook = 624;
inline constexpr long kErrorPortDisconnected = 628;

inline constexpr std::size_t kMaxEntryName = 256;
inline constexpr std::size_t kMaxPhoneNumber = 128;
inline constexpr std::size_t kMaxDeviceType = 16;
inline constexpr std::size_t kMaxDeviceName = 128;
inline constexpr std::size_t kMaxUserName = 256;
inline constexpr std::size_t kMaxPassword = 256;
inline constexpr std::size_t kMaxDomain = 15;
// An interface name as the host allows it (IFNAMSIZ less its terminator) and a dotted IPv4
// address.
inline constexpr std::size_t kMaxInterfaceName = 15;
inline constexpr std::size_t kMaxAddress = 15;

// True when `text` is at most `limit` bytes and holds no line break and no NUL, so that it
// stays one line of the phonebook, of a record and of a dialer's request.
bool FitsLine(std::string_view text, std::size_t limit);

// True for a name an entry can have: one line of at most kMaxEntryName bytes, not empty,
// without brackets (it names a phonebook section) and without blanks at its ends.
bool IsEntryName(std::string_view name);

// The name with ASCII letters in lower case and the trail bytes of two-byte characters
// untouched: entry names are compared without regard to case.
std::string FoldedName(std::string_view name);

}  // namespace platform::ras_host
