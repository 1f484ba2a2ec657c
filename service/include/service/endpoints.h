// Every address the client, the installer and the uninstaller reach on the service, with the
// user agent of each request (the updater's too). Hosts and the customer-service account are
// settings of the build (common/build_settings.h), read at each call; a host may carry a
// port. Every value a caller inserts into a query is percent-encoded by QueryValue.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "service/http_client.h"

namespace service::endpoints {

inline constexpr const char* kSignInAgent = "HttpClient";
inline constexpr const char* kReportAgent = "CommitData";      // result report, uninstall feedback
inline constexpr const char* kManifestAgent = "RookIE/1.0";    // the update manifests
inline constexpr const char* kInstallerAgent = "RookIE/1.0";   // the updater's download of the installer
inline constexpr const char* kCatalogueAgent = "session";      // the game catalogue
inline constexpr const char* kNodeAgent = "sessionserver";     // node directory, load table

// How the sign-in reply is read: only a 200 answer, its lines joined with "\r\n" and its
// trailing line end and blanks dropped, so the last field is the bare address.
inline constexpr FetchOptions kSignInFetch{.statusMustBe200 = true, .joinLinesWithCrLf = true};

// `value` (ANSI bytes) encoded for a query: letters, digits and "-", "_", ".", "~" stay, a
// blank becomes "+", every other byte "%" and two upper-case hexadecimal digits.
std::string QueryValue(std::string_view value);

// The web host.
std::string SignIn(std::string_view account, std::string_view password);
std::string RegisterPage();
std::string RecoverPasswordPage();
std::string MembershipPage();
std::string ProductInformationPage();
std::string WebHostRoot();  // "http://HOST/", the installer's "URLInfoAbout"

// The report of a successful acceleration: account, the node's server address, the game's
// numeric id, the acceleration kind (1 game, 0 smart), the tunnel kind ("ipsec", "l2tp",
// "pptp") and the login-service flag. Nothing when it would not fit the 2048-byte field the
// report is built in (the report is then skipped).
std::optional<std::string> ResultReport(std::string_view account, std::string_view serverIp, int gid,
                                        int accelKind, std::string_view tunnelKind, int loginService);

// The uninstall feedback: the five reasons' flags in their order (o, s, f, n, u) where
// chosen, then the free text and the version.
std::string UninstallFeedback(const std::array<bool, 5>& reasons, std::string_view otherText);

// The control server.
std::string UpdateManifest();
std::string NewVersionManifest();
std::string GameCatalogue();
std::string NodeDirectory(std::string_view account, std::string_view password);
std::string LoadTable();

// The customer-service chat page, for the service account of the build.
std::string CustomerServiceChat();

}  // namespace service::endpoints
