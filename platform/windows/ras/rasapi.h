// The dial-up service's calls and records as rasapi32.dll has them, declared here in their
// Windows 7 layout (the size the system is handed is that of this layout; newer systems
// accept it, older ones answer 632). ANSI forms only. The test double of the DLL
// (testing/windows/ras_double) implements the same declarations.
#pragma once

#include <cstdint>

#include "win32.h"

namespace platform::ras_api {

inline constexpr int kMaxEntryName = 256;
inline constexpr int kMaxDeviceType = 16;
inline constexpr int kMaxDeviceName = 128;
inline constexpr int kMaxPhoneNumber = 128;
inline constexpr int kMaxCallbackNumber = kMaxPhoneNumber;
inline constexpr int kMaxAreaCode = 10;
inline constexpr int kMaxPadType = 32;
inline constexpr int kMaxX25Address = 200;
inline constexpr int kMaxFacilities = 200;
inline constexpr int kMaxUserData = 200;
inline constexpr int kMaxDnsSuffix = 256;
inline constexpr int kMaxUserName = 256;  // UNLEN
inline constexpr int kMaxPassword = 256;  // PWLEN
inline constexpr int kMaxDomain = 15;     // DNLEN
inline constexpr int kMaxPath = 260;      // MAX_PATH
inline constexpr DWORD kErrorStringSize = 256;

// The system's records are packed to four bytes.
#pragma pack(push, 4)

struct RASIPADDR {
  BYTE a, b, c, d;
};

struct RASIPV6ADDR {
  BYTE bytes[16];
};

struct RASENTRYA {
  DWORD dwSize;
  DWORD dwfOptions;
  DWORD dwCountryID;
  DWORD dwCountryCode;
  CHAR szAreaCode[kMaxAreaCode + 1];
  CHAR szLocalPhoneNumber[kMaxPhoneNumber + 1];
  DWORD dwAlternateOffset;
  RASIPADDR ipaddr;
  RASIPADDR ipaddrDns;
  RASIPADDR ipaddrDnsAlt;
  RASIPADDR ipaddrWins;
  RASIPADDR ipaddrWinsAlt;
  DWORD dwFrameSize;
  DWORD dwfNetProtocols;
  DWORD dwFramingProtocol;
  CHAR szScript[kMaxPath];
  CHAR szAutodialDll[kMaxPath];
  CHAR szAutodialFunc[kMaxPath];
  CHAR szDeviceType[kMaxDeviceType + 1];
  CHAR szDeviceName[kMaxDeviceName + 1];
  CHAR szX25PadType[kMaxPadType + 1];
  CHAR szX25Address[kMaxX25Address + 1];
  CHAR szX25Facilities[kMaxFacilities + 1];
  CHAR szX25UserData[kMaxUserData + 1];
  DWORD dwChannels;
  DWORD dwReserved1;
  DWORD dwReserved2;
  DWORD dwSubEntries;
  DWORD dwDialMode;
  DWORD dwDialExtraPercent;
  DWORD dwDialExtraSampleSeconds;
  DWORD dwHangUpExtraPercent;
  DWORD dwHangUpExtraSampleSeconds;
  DWORD dwIdleDisconnectSeconds;
  DWORD dwType;
  DWORD dwEncryptionType;
  DWORD dwCustomAuthKey;
  GUID guidId;
  CHAR szCustomDialDll[kMaxPath];
  DWORD dwVpnStrategy;
  DWORD dwfOptions2;
  DWORD dwfOptions3;
  CHAR szDnsSuffix[kMaxDnsSuffix];
  DWORD dwTcpWindowSize;
  CHAR szPrerequisitePbk[kMaxPath];
  CHAR szPrerequisiteEntry[kMaxEntryName + 1];
  DWORD dwRedialCount;
  DWORD dwRedialPause;
  // Vista
  RASIPV6ADDR ipv6addrDns;
  RASIPV6ADDR ipv6addrDnsAlt;
  DWORD dwIPv4InterfaceMetric;
  DWORD dwIPv6InterfaceMetric;
  // Windows 7
  RASIPV6ADDR ipv6addr;
  DWORD dwIPv6PrefixLength;
  DWORD dwNetworkOutageTime;
};

struct RASDIALPARAMSA {
  DWORD dwSize;
  CHAR szEntryName[kMaxEntryName + 1];
  CHAR szPhoneNumber[kMaxPhoneNumber + 1];
  CHAR szCallbackNumber[kMaxCallbackNumber + 1];
  CHAR szUserName[kMaxUserName + 1];
  CHAR szPassword[kMaxPassword + 1];
  CHAR szDomain[kMaxDomain + 1];
  DWORD dwSubEntry;
  ULONG_PTR dwCallbackId;
  DWORD dwIfIndex;  // Windows 7
};

struct RASTUNNELENDPOINT {
  DWORD dwType;
  BYTE address[16];  // an IPv4 or IPv6 address, as dwType says
};

struct RASCONNSTATUSA {
  DWORD dwSize;
  DWORD rasconnstate;
  DWORD dwError;
  CHAR szDeviceType[kMaxDeviceType + 1];
  CHAR szDeviceName[kMaxDeviceName + 1];
  CHAR szPhoneNumber[kMaxPhoneNumber + 1];
  // Windows 7
  RASTUNNELENDPOINT localEndPoint;
  RASTUNNELENDPOINT remoteEndPoint;
  DWORD rasconnsubstate;
};

DECLARE_HANDLE(HRASCONN);

struct RASCONNA {
  DWORD dwSize;
  HRASCONN hrasconn;
  CHAR szEntryName[kMaxEntryName + 1];
  CHAR szDeviceType[kMaxDeviceType + 1];
  CHAR szDeviceName[kMaxDeviceName + 1];
  CHAR szPhonebook[kMaxPath];
  DWORD dwSubEntry;
  GUID guidEntry;
  DWORD dwFlags;   // Vista
  LUID luid;       // Vista
  GUID guidCorrelationId;  // Windows 7
};

#pragma pack(pop)

// The sizes of these layouts for 32-bit Windows: a field dropped or added by mistake shows.
static_assert(sizeof(void*) != 4 || sizeof(RASENTRYA) == 2948);
static_assert(sizeof(void*) != 4 || sizeof(RASDIALPARAMSA) == 1064);
static_assert(sizeof(void*) != 4 || sizeof(RASCONNSTATUSA) == 332);
static_assert(sizeof(void*) != 4 || sizeof(RASCONNA) == 720);

// The notifier of notifier type 0: message, connection state, error.
using RasDialFunc = void(WINAPI*)(UINT message, DWORD state, DWORD error);
inline constexpr DWORD kNotifierType0 = 0;
inline constexpr UINT kDialEventMessage = 0xCCCD;  // WM_RASDIALEVENT

inline constexpr DWORD kErrorBufferTooSmall = 603;

}  // namespace platform::ras_api

extern "C" {
DWORD WINAPI RasSetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, platform::ras_api::RASENTRYA* properties,
                                    DWORD size, LPBYTE deviceInfo, DWORD deviceInfoSize);
DWORD WINAPI RasGetEntryPropertiesA(LPCSTR phonebook, LPCSTR entry, platform::ras_api::RASENTRYA* properties,
                                    LPDWORD size, LPBYTE deviceInfo, LPDWORD deviceInfoSize);
DWORD WINAPI RasSetEntryDialParamsA(LPCSTR phonebook, platform::ras_api::RASDIALPARAMSA* params,
                                    BOOL removePassword);
DWORD WINAPI RasGetEntryDialParamsA(LPCSTR phonebook, platform::ras_api::RASDIALPARAMSA* params,
                                    LPBOOL passwordKept);
DWORD WINAPI RasDialA(LPVOID dialExtensions, LPCSTR phonebook, platform::ras_api::RASDIALPARAMSA* params,
                      DWORD notifierType, LPVOID notifier, platform::ras_api::HRASCONN* connection);
DWORD WINAPI RasHangUpA(platform::ras_api::HRASCONN connection);
DWORD WINAPI RasGetConnectStatusA(platform::ras_api::HRASCONN connection,
                                  platform::ras_api::RASCONNSTATUSA* status);
DWORD WINAPI RasEnumConnectionsA(platform::ras_api::RASCONNA* connections, LPDWORD size, LPDWORD count);
DWORD WINAPI RasGetErrorStringA(UINT error, LPSTR text, DWORD size);
}
