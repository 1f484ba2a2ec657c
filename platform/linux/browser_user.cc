#include "browser_user.h"

#include <pwd.h>

#include <charconv>

namespace platform::linux_host {
namespace {

// What the opener may take over from the program's own environment: where the desktop is
// and how to reach the user's session. Nothing else of root's environment reaches it.
constexpr const char* kPassedOn[] = {"DISPLAY",       "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR",
                                     "DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "LANG"};
constexpr const char* kDefaultPath = "/usr/local/bin:/usr/bin:/bin";

std::optional<unsigned> ReadId(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  const std::string_view digits(text);
  unsigned id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return id;
}

std::optional<DesktopUser> FromEntry(const passwd* entry) {
  if (entry == nullptr) return std::nullopt;
  return DesktopUser{entry->pw_uid, entry->pw_gid, entry->pw_name != nullptr ? entry->pw_name : "",
                     entry->pw_dir != nullptr ? entry->pw_dir : ""};
}

template <class Lookup>
std::optional<DesktopUser> ReadEntry(Lookup lookup) {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (lookup(&entry, buffer.data(), buffer.size(), &found) != 0) return std::nullopt;
  return FromEntry(found);
}

}  // namespace

BrowserUser ChooseBrowserUser(unsigned euid, const EnvironmentLookup& environment, const UserLookup& users) {
  if (euid != 0) return {BrowserUserKind::Self, {}};
  std::optional<DesktopUser> user;
  if (std::optional<unsigned> id = ReadId(environment("PKEXEC_UID"))) {
    user = users.byId(*id);
  } else if (std::optional<unsigned> sudoId = ReadId(environment("SUDO_UID"))) {
    user = users.byId(*sudoId);
  } else if (const char* name = environment("SUDO_USER"); name != nullptr && *name != '\0') {
    user = users.byName(name);
  }
  if (!user || user->uid == 0 || user->name.empty()) return {BrowserUserKind::None, {}};
  return {BrowserUserKind::Other, *user};
}

UserLookup HostUsers() {
  return {[](unsigned uid) {
            return ReadEntry([uid](passwd* entry, char* buffer, std::size_t size, passwd** found) {
              return ::getpwuid_r(uid, entry, buffer, size, found);
            });
          },
          [](std::string_view name) {
            const std::string text(name);
            return ReadEntry([&text](passwd* entry, char* buffer, std::size_t size, passwd** found) {
              return ::getpwnam_r(text.c_str(), entry, buffer, size, found);
            });
          }};
}

std::vector<std::string> BrowserCommandFor(const DesktopUser& user, std::string_view opener, std::string_view url,
                                           const EnvironmentLookup& environment) {
  const char* path = environment("PATH");
  std::vector<std::string> command = {"setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
                                      "--init-groups", "--", "/usr/bin/env", "-i",
                                      "HOME=" + user.home, "USER=" + user.name, "LOGNAME=" + user.name,
                                      std::string("PATH=") + (path != nullptr && *path != '\0' ? path : kDefaultPath)};
  for (const char* name : kPassedOn) {
    if (const char* value = environment(name)) command.push_back(std::string(name) + "=" + value);
  }
  command.emplace_back(opener);
  command.emplace_back(url);
  return command;
}

}  // namespace platform::linux_host
