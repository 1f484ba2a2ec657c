// Dial-up networking: phonebook entries, their dial parameters, dialing with a notifier,
// hang-up and connection status. Hang-up and status work from any process: on Linux a
// connection lives in the dialer program that made it and is recorded in the runtime folder;
// on Windows the system's dial-up service keeps it.
// Results are the system's error numbers (0 success, 6 a connection that is gone, 600..899
// and 13800.. the dial-up service's own). Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ras {

// The entry fields the system sets; everything else of an entry is zero.
struct Entry {
  std::uint32_t type = 0;
  std::uint32_t netProtocols = 0;
  std::uint32_t redialCount = 0;
  std::uint32_t redialPause = 0;
  std::uint32_t vpnStrategy = 0;
  std::uint32_t options = 0;
  std::uint32_t options2 = 0;
  std::uint32_t encryptionType = 0;
  std::uint32_t framingProtocol = 0;
  std::uint32_t countryId = 0;
  std::uint32_t countryCode = 0;
  std::uint32_t dialMode = 0;
  std::uint32_t dialExtraPercent = 0;
  std::uint32_t dialExtraSampleSeconds = 0;
  std::uint32_t hangUpExtraPercent = 0;
  std::uint32_t hangUpExtraSampleSeconds = 0;
  std::string localPhoneNumber;  // the server address
  std::string deviceType;
  std::string deviceName;
};

inline constexpr std::uint32_t kVpnStrategyDefault = 0;
inline constexpr std::uint32_t kVpnStrategyPptpOnly = 1;
inline constexpr std::uint32_t kVpnStrategyL2tpOnly = 3;
inline constexpr std::uint32_t kVpnStrategyIkev2Only = 7;

struct DialParams {
  std::string entryName;
  std::string phoneNumber;
  std::string userName;
  std::string password;
  std::string domain;
};

// Connection states the notifier reports, besides 0..24 and the paused states.
inline constexpr std::uint32_t kStateConnected = 0x2000;
inline constexpr std::uint32_t kStateDisconnected = 0x2001;
// The message number the notifier is called with.
inline constexpr std::uint32_t kDialEventMessage = 0xCCCD;

inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorCannotFindEntry = 623;
inline constexpr long kErrorDeviceDoesNotExist = 608;

// Writes the entry into the phonebook (replacing an entry of that name).
long SetEntryProperties(std::string_view entryName, const Entry& entry);
// kErrorCannotFindEntry when there is none.
long GetEntryProperties(std::string_view entryName, Entry& entry);

// Stores user name and domain, and the password when asked to keep it (in a file only the
// administrator can read). An entry must exist.
long SetEntryDialParams(const DialParams& params, bool keepPassword);
// What was stored; the password is empty unless it was kept.
long GetEntryDialParams(std::string_view entryName, DialParams& params);

using Connection = std::uint64_t;  // 0: none

// (message, state, error): error non-zero reports a failure and then state means nothing.
using Notifier = std::function<void(std::uint32_t message, std::uint32_t state, std::uint32_t error)>;

// Whose end hangs a connection up by itself, a crash included, within a few seconds: the
// process that dialed it; the program that asked a console dialer (rasdial) to dial, since
// rasdial exits once connected — as the program running rasdial names it (cmdIKE names the
// engine's process), and nobody's when none is named (rasdial run by hand); or nobody's.
// On Windows the service keeps every connection until it is hung up, whoever ends: every
// value means Lasting there, and the engine's stop hangs up the entries' connections.
enum class Lifetime { EndsWithCaller, EndsWithRequester, Lasting };

// Starts dialing the phonebook entry `params.entryName` (its VPN kind picks the dialer
// program) with the given server and credentials, and returns at once; the notifier is
// called on a thread of the facility for every state, until connected, failed or
// disconnected. A dialer that cannot run answers its error number here and no notifier
// call follows. A dial of an entry ends the entry's earlier connection, whoever made it;
// overlapping dials of one entry, from any processes, never leave a dialer unrecorded.
long Dial(const DialParams& params, Notifier notifier, Connection& connection,
          Lifetime lifetime = Lifetime::EndsWithCaller);

// Ends the connection (or the dial in progress) and returns without waiting for it to go.
long HangUp(Connection connection);

struct ConnectionStatus {
  std::uint32_t state = 0;
  std::uint32_t error = 0;
  std::string deviceName;  // the interface the dialer brought up, once connected
};

// kErrorInvalidHandle once the connection is gone.
long GetConnectStatus(Connection connection, ConnectionStatus& status);

// A live connection as the runtime folder records it.
struct ActiveConnection {
  Connection connection = 0;
  std::string entryName;
  std::string interfaceName;  // empty until connected; on Windows the service's device name
  std::string address;        // the tunnel's own IPv4 address, dotted; empty until connected
                              // (always on Windows, whose listing does not carry it)
};
std::vector<ActiveConnection> ActiveConnections();

// Hangs up the entry's connection, whoever dialed it (rasdial ENTRY /disconnect).
// kErrorInvalidHandle when the entry is not connected.
long HangUpEntry(std::string_view entryName);

// The system's text for an error number (ANSI), as the dial-up service words it.
std::string ErrorText(long error);

}  // namespace platform::ras
