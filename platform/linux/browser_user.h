// Whom this host's browser runs as. The programs run as root (their manifests ask for the
// administrator), but a browser must run as the desktop user who started them, in that
// user's profile: pkexec names that user in PKEXEC_UID, sudo in SUDO_UID and SUDO_USER.
// Where no such user can be known, or it is root itself, no browser is started at all.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_host {

struct DesktopUser {
  unsigned uid = 0;
  unsigned gid = 0;
  std::string name;
  std::string home;
};

// The host's account database, looked up by id or by name.
struct UserLookup {
  std::function<std::optional<DesktopUser>(unsigned)> byId;
  std::function<std::optional<DesktopUser>(std::string_view)> byName;
};

// A variable of the environment, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

enum class BrowserUserKind {
  Self,   // the program does not run as root: the browser runs as the program does
  Other,  // the program runs as root for `user`: the browser runs as that user
  None,   // root with no desktop user known (or root itself): no browser
};

struct BrowserUser {
  BrowserUserKind kind = BrowserUserKind::None;
  DesktopUser user;
};

// Whom the browser of a program with effective user `euid` runs as. PKEXEC_UID comes first,
// then SUDO_UID, then SUDO_USER; a value that is no number or names no account is no user.
BrowserUser ChooseBrowserUser(unsigned euid, const EnvironmentLookup& environment, const UserLookup& users);

// The host's own account database.
UserLookup HostUsers();

// The command line that runs the desktop's opener `opener` (a host path) for `url` as `user`:
// setpriv takes the user's ids and groups, env gives the opener only the user's own
// environment (home, names, search path, and the display and session variables the program
// was given), and the opener picks the user's browser. The program first, then one element
// per argument.
std::vector<std::string> BrowserCommandFor(const DesktopUser& user, std::string_view opener, std::string_view url,
                                           const EnvironmentLookup& environment);

}  // namespace platform::linux_host
