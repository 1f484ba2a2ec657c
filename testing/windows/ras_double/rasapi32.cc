// rasapi32.dll for tests: the dial-up service's calls that the Windows dial-up facility
// makes, loaded in place of Wine's (whose calls are stubs) with WINEDLLOVERRIDES=rasapi32=n.
// A dial plays the script written for its server address (testing/scripted_dialer.h) on a
// thread of the double, calling the notifier with each state and the final connection or
// error; a missing script reports error 868. A script that runs out leaves the connection
// where it stood. A hang-up stops the script; the connection is gone (status 6) a scaled
// 200 ms later, as a real one takes a moment to go. A new dial of an entry ends its earlier
// connection. The double refuses what the facility must never pass: a phonebook other than
// the default one, device information, dial extensions, a notifier of another type, and
// records whose size is not the Windows 7 layout's (632, as the system does).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "dial_script.h"
#include "double_store.h"
#include "ras_double/error_messages.h"
#include "ras/rasapi.h"

namespace {

using namespace platform::ras_api;
using ras_double::Connection;
using ras_double::StoreLock;

constexpr DWORD kErrorInvalidHandle = 6;
constexpr DWORD kErrorInvalidParameter = 87;
constexpr DWORD kErrorInsufficientBuffer = 122;
constexpr DWORD kErrorCannotFindEntry = 623;
constexpr DWORD kErrorCannotOpenPhonebook = 621;
constexpr DWORD kErrorInvalidSize = 632;
constexpr DWORD kErrorAuthentication = 691;
constexpr DWORD kErrorServerNameNotResolved = 868;
constexpr DWORD kStateConnected = 0x2000;
constexpr DWORD kStateDisconnected = 0x2001;
constexpr std::uint32_t kHangUpMs = 200;
constexpr std::uint32_t kPollMs = 10;

template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

template <std::size_t N>
void Put(char (&field)[N], const std::string& text) {
  std::size_t length = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

bool EntryExists(const std::string& name) {
  std::string bytes;
  return ras_double::ReadBytes(ras_double::EntryFile(name, ".entry"), bytes) && bytes.size() == sizeof(RASENTRYA);
}

// The connection while it is up and not hung up; a hung-up one plays no further.
std::optional<Connection> Playing(std::uint32_t handle) {
  auto connection = ras_double::ReadConnection(handle);
  if (!connection || connection->goneAt != 0) return std::nullopt;
  return connection;
}

// Runs a step of a script under the store's lock. A lock that another process holds too
// long is waited for again, saying so: a step that gave up would end the script silently,
// as a hang-up does, and the dial would never report.
template <typename Step>
bool UnderLock(Step step) {
  for (;;) {
    StoreLock lock;
    if (lock.held()) return step();
    if (ras_double::Folder().empty()) return false;
    std::fputs("rasapi32 double: the store's lock is still held elsewhere; waiting on\n", stderr);
  }
}

// Waits a scaled delay in short steps; false as soon as the connection is hung up.
bool Wait(std::uint32_t handle, std::uint32_t milliseconds) {
  const ULONGLONG end = ::GetTickCount64() + ras_double::Scaled(milliseconds);
  for (;;) {
    if (!UnderLock([handle] { return Playing(handle).has_value(); })) return false;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return true;
    ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(end - now, kPollMs)));
  }
}

// Records the state (and error) and tells the notifier, unless hung up meanwhile.
bool Report(std::uint32_t handle, RasDialFunc notifier, DWORD state, DWORD error, const std::string& device = {}) {
  const bool playing = UnderLock([&] {
    auto connection = Playing(handle);
    if (!connection) return false;
    connection->state = error != 0 ? kStateDisconnected : state;
    connection->error = error;
    if (!device.empty()) connection->device = device;
    ras_double::WriteConnection(*connection);
    return true;
  });
  if (!playing) return false;
  notifier(kDialEventMessage, state, error);
  return true;
}

void Play(std::uint32_t handle, RasDialFunc notifier, std::string server, std::string password) {
  std::string script;
  std::string problem;
  std::optional<std::vector<scripted_dialer::Step>> steps;
  UnderLock([&] {
    if (ras_double::ReadBytes(ras_double::Folder() + "\\" + server + ".script", script)) {
      steps = scripted_dialer::ParseScript(script, problem);
    }
    return true;
  });
  if (!steps) {
    // A test's malformed script says so, rather than passing for a missing one.
    if (!problem.empty()) std::fprintf(stderr, "rasapi32 double: %s\n", problem.c_str());
    Report(handle, notifier, 0, kErrorServerNameNotResolved);
    return;
  }
  DWORD last = 0;
  for (const scripted_dialer::Step& step : *steps) {
    using Kind = scripted_dialer::Step::Kind;
    switch (step.kind) {
      case Kind::State:
        if (!Wait(handle, step.delayMilliseconds) || !Report(handle, notifier, step.number, 0)) return;
        last = step.number;
        break;
      case Kind::Error:
        if (Wait(handle, step.delayMilliseconds)) Report(handle, notifier, last, step.number);
        return;
      case Kind::ExpectPassword:
        if (password != step.password) {
          Report(handle, notifier, last, kErrorAuthentication);
          return;
        }
        break;
      case Kind::Silence:
        return;
      case Kind::Connected:
        if (Wait(handle, step.delayMilliseconds)) Report(handle, notifier, kStateConnected, 0, step.interfaceName);
        return;
    }
  }
}

// One line per dial, as the scripted dialer logs: never the password itself.
std::string DialLogLine(const RASDIALPARAMSA& params) {
  return "entry=" + Text(params.szEntryName) + " user=" + Text(params.szUserName) +
         " password=" + (params.szPassword[0] != '\0' ? "yes" : "no") + " argv=" + ::GetCommandLineA();
}

std::string ParamsText(const std::string& user, const std::string& domain, const std::string* password) {
  return ras_double::Line("user", user) + ras_double::Line("domain", domain) +
         (password != nullptr ? ras_double::Line("password", *password) : std::string());
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD WINAPI RasSetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, RASENTRYA* properties,
                                                          DWORD size, LPBYTE deviceInfo, DWORD deviceInfoSize) {
  if (phonebook != nullptr) return kErrorCannotOpenPhonebook;
  if (entry == nullptr || entry[0] == '\0' || properties == nullptr || deviceInfo != nullptr || deviceInfoSize != 0) {
    return kErrorInvalidParameter;
  }
  if (properties->dwSize != sizeof(RASENTRYA) || size != sizeof(RASENTRYA)) return kErrorInvalidSize;
  StoreLock lock;
  if (!lock.held()) return kErrorCannotOpenPhonebook;
  const std::string bytes(reinterpret_cast<const char*>(properties), sizeof(RASENTRYA));
  return ras_double::WriteBytes(ras_double::EntryFile(entry, ".entry"), bytes) ? 0 : kErrorCannotOpenPhonebook;
}

__declspec(dllexport) DWORD WINAPI RasGetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, RASENTRYA* properties,
                                                          LPDWORD size, LPBYTE deviceInfo, LPDWORD deviceInfoSize) {
  if (phonebook != nullptr) return kErrorCannotOpenPhonebook;
  if (entry == nullptr || size == nullptr || deviceInfo != nullptr || deviceInfoSize != nullptr) {
    return kErrorInvalidParameter;
  }
  StoreLock lock;
  std::string bytes;
  if (!lock.held() || !ras_double::ReadBytes(ras_double::EntryFile(entry, ".entry"), bytes) ||
      bytes.size() != sizeof(RASENTRYA)) {
    return kErrorCannotFindEntry;
  }
  if (properties == nullptr || *size < sizeof(RASENTRYA)) {
    *size = sizeof(RASENTRYA);
    return kErrorBufferTooSmall;
  }
  if (properties->dwSize != sizeof(RASENTRYA)) return kErrorInvalidSize;
  std::memcpy(properties, bytes.data(), sizeof(RASENTRYA));
  return 0;
}

__declspec(dllexport) DWORD WINAPI RasSetEntryDialParamsA(LPCSTR phonebook, RASDIALPARAMSA* params,
                                                          BOOL removePassword) {
  if (phonebook != nullptr) return kErrorCannotOpenPhonebook;
  if (params == nullptr) return kErrorInvalidParameter;
  if (params->dwSize != sizeof(RASDIALPARAMSA)) return kErrorInvalidSize;
  StoreLock lock;
  const std::string entry = Text(params->szEntryName);
  if (!lock.held() || !EntryExists(entry)) return kErrorCannotFindEntry;
  const std::string password = Text(params->szPassword);
  const std::string text =
      ParamsText(Text(params->szUserName), Text(params->szDomain), removePassword ? nullptr : &password);
  return ras_double::WriteBytes(ras_double::EntryFile(entry, ".params"), text) ? 0 : kErrorCannotOpenPhonebook;
}

__declspec(dllexport) DWORD WINAPI RasGetEntryDialParamsA(LPCSTR phonebook, RASDIALPARAMSA* params,
                                                          LPBOOL passwordKept) {
  if (phonebook != nullptr) return kErrorCannotOpenPhonebook;
  if (params == nullptr || passwordKept == nullptr) return kErrorInvalidParameter;
  if (params->dwSize != sizeof(RASDIALPARAMSA)) return kErrorInvalidSize;
  StoreLock lock;
  const std::string entry = Text(params->szEntryName);
  if (!lock.held() || !EntryExists(entry)) return kErrorCannotFindEntry;
  std::string text;
  ras_double::ReadBytes(ras_double::EntryFile(entry, ".params"), text);
  Put(params->szUserName, ras_double::Value(text, "user"));
  Put(params->szDomain, ras_double::Value(text, "domain"));
  *passwordKept = text.find("\npassword ") != std::string::npos || text.rfind("password ", 0) == 0;
  Put(params->szPassword, *passwordKept ? ras_double::Value(text, "password") : std::string());
  return 0;
}

__declspec(dllexport) DWORD WINAPI RasDialA(LPVOID dialExtensions, LPCSTR phonebook, RASDIALPARAMSA* params,
                                            DWORD notifierType, LPVOID notifier, HRASCONN* connection) {
  if (phonebook != nullptr) return kErrorCannotOpenPhonebook;
  if (dialExtensions != nullptr || params == nullptr || connection == nullptr || notifier == nullptr ||
      notifierType != kNotifierType0) {
    return kErrorInvalidParameter;
  }
  if (params->dwSize != sizeof(RASDIALPARAMSA)) return kErrorInvalidSize;
  *connection = nullptr;
  const std::string entry = Text(params->szEntryName);
  std::string server = Text(params->szPhoneNumber);
  Connection record;
  {
    StoreLock lock;
    std::string bytes;
    if (!lock.held() || !ras_double::ReadBytes(ras_double::EntryFile(entry, ".entry"), bytes) ||
        bytes.size() != sizeof(RASENTRYA)) {
      return kErrorCannotFindEntry;
    }
    // As the service does, an empty number means the entry's own.
    if (server.empty()) server = Text(reinterpret_cast<const RASENTRYA*>(bytes.data())->szLocalPhoneNumber);
    for (const Connection& earlier : ras_double::LiveConnections()) {
      if (::lstrcmpiA(earlier.entry.c_str(), entry.c_str()) == 0) ras_double::RemoveConnection(earlier.handle);
    }
    record.handle = ras_double::NewHandle();
    record.entry = entry;
    record.process = ::GetCurrentProcessId();
    if (!ras_double::WriteConnection(record)) return kErrorCannotOpenPhonebook;
    // A server address names a file in the folder; nothing that leaves it.
    if (server.find_first_of("\\/:") == std::string::npos && !server.empty() && server.front() != '.') {
      ras_double::LogDial(server, DialLogLine(*params));
    } else {
      server.clear();
    }
  }
  *connection = reinterpret_cast<HRASCONN>(static_cast<ULONG_PTR>(record.handle));
  std::thread(Play, record.handle, reinterpret_cast<RasDialFunc>(notifier), server, Text(params->szPassword))
      .detach();
  return 0;
}

__declspec(dllexport) DWORD WINAPI RasHangUpA(HRASCONN connection) {
  StoreLock lock;
  auto record = lock.held() ? ras_double::ReadConnection(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(connection)))
                            : std::nullopt;
  if (!record) return kErrorInvalidHandle;
  if (record->goneAt == 0) {
    record->goneAt = ::GetTickCount64() + ras_double::Scaled(kHangUpMs);
    ras_double::WriteConnection(*record);
  }
  return 0;
}

__declspec(dllexport) DWORD WINAPI RasGetConnectStatusA(HRASCONN connection, RASCONNSTATUSA* status) {
  if (status == nullptr) return kErrorInvalidParameter;
  if (status->dwSize != sizeof(RASCONNSTATUSA)) return kErrorInvalidSize;
  StoreLock lock;
  auto record = lock.held() ? ras_double::ReadConnection(static_cast<std::uint32_t>(reinterpret_cast<ULONG_PTR>(connection)))
                            : std::nullopt;
  if (!record) return kErrorInvalidHandle;
  status->rasconnstate = record->state;
  status->dwError = record->error;
  Put(status->szDeviceType, "vpn");
  Put(status->szDeviceName, record->device);
  status->szPhoneNumber[0] = '\0';
  return 0;
}

__declspec(dllexport) DWORD WINAPI RasEnumConnectionsA(RASCONNA* connections, LPDWORD size, LPDWORD count) {
  if (size == nullptr || count == nullptr) return kErrorInvalidParameter;
  if (connections == nullptr || connections[0].dwSize != sizeof(RASCONNA)) return kErrorInvalidSize;
  StoreLock lock;
  if (!lock.held()) return kErrorInvalidParameter;
  std::vector<Connection> live;
  // As the service lists them: connections being dialed or up, not those that failed or
  // are going.
  for (Connection& connection : ras_double::LiveConnections()) {
    if (connection.goneAt == 0 && connection.error == 0) live.push_back(std::move(connection));
  }
  const DWORD needed = static_cast<DWORD>(live.size() * sizeof(RASCONNA));
  if (*size < needed) {
    *size = needed;
    *count = 0;
    return kErrorBufferTooSmall;
  }
  for (std::size_t i = 0; i < live.size(); ++i) {
    RASCONNA& out = connections[i];
    out = RASCONNA{};
    out.dwSize = sizeof(RASCONNA);
    out.hrasconn = reinterpret_cast<HRASCONN>(static_cast<ULONG_PTR>(live[i].handle));
    Put(out.szEntryName, live[i].entry);
    Put(out.szDeviceType, "vpn");
    Put(out.szDeviceName, live[i].device);
  }
  *size = needed;
  *count = static_cast<DWORD>(live.size());
  return 0;
}

__declspec(dllexport) DWORD WINAPI RasGetErrorStringA(UINT error, LPSTR text, DWORD size) {
  if (text == nullptr) return kErrorInvalidParameter;
  const char* message = ras_double::ErrorMessage(error);
  if (message == nullptr) return kErrorInvalidParameter;
  const std::size_t length = std::strlen(message);
  if (size <= length) return kErrorInsufficientBuffer;
  std::memcpy(text, message, length + 1);
  return 0;
}

}  // extern "C"
