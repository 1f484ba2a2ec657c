#include "platform/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <optional>
#include <thread>

#include "browser_user.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

// A URL with every character a shell or a command line would read as its own.
constexpr const char* kAwkwardUrl = "http://127.0.0.1:1/a.php?u=x&p=\"q\" $(touch pwned);`id`|b\\c";

TEST(ShellTest, TheBrowserLogRecordsEachUrlAsOneLine) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("browser.log"));
  EXPECT_TRUE(platform::shell::OpenUrl("http://127.0.0.1:1/member/buy.php"));
  EXPECT_TRUE(platform::shell::OpenUrl(kAwkwardUrl));
  EXPECT_EQ(testing_support::ReadFileBytes(folder.path() / "browser.log"),
            std::string("http://127.0.0.1:1/member/buy.php\n") + kAwkwardUrl + "\n");
}

TEST(ShellTest, ABrowserLogThatCannotBeWrittenFails) {
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("missing/browser.log"));
  EXPECT_FALSE(platform::shell::OpenUrl("http://127.0.0.1:1/"));
}

// A recording opener "xdg-open" in `folder`: it writes its user ids (real, effective, saved,
// file system), its group ids, its HOME, its number of arguments and its first argument, one
// a line, to "xdg-open.args" beside it, and its supplementary groups to "xdg-open.groups".
void WriteRecordingOpener(const std::filesystem::path& folder) {
  std::ofstream(folder / "xdg-open") << "#!/bin/sh\nsed -n 's/^Groups://p' /proc/self/status > \"$0.groups\"\nprintf '%s\\n' \"$(grep ^Uid: /proc/self/status)\" \"$(grep ^Gid: /proc/self/status)\" \"$HOME\" \"$#\" \"$1\" > \"$0.args.tmp\" && "
                                        "mv \"$0.args.tmp\" \"$0.args\"\n";
  ::chmod((folder / "xdg-open").c_str(), 0755);
  // The desktop user writes there too.
  ::chmod(folder.c_str(), 0777);
}

std::string WaitForOpenerRecord(const std::filesystem::path& folder) {
  const std::filesystem::path args = folder / "xdg-open.args";
  for (int i = 0; i < 1000 && !std::filesystem::exists(args); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return testing_support::ReadFileBytes(args);
}

// The opener is started without a shell: the URL arrives whole, as one argument. As root it
// runs as the desktop user pkexec named, with that user's home, never as root.
TEST(ShellTest, TheOpenerRunsAsTheDesktopUserAndReceivesTheUrlAsItsOneArgument) {
  testing_support::TempDir folder;
  WriteRecordingOpener(folder.path());
  testing_support::ScopedEnvironment path("PATH", folder.path().string() + ":/usr/bin:/bin");
  const std::optional<platform::linux_host::DesktopUser> nobody = platform::linux_host::HostUsers().byName("nobody");
  ASSERT_TRUE(nobody.has_value()) << "the host has no user nobody";
  testing_support::ScopedEnvironment pkexec("PKEXEC_UID", std::to_string(nobody->uid));
  ASSERT_TRUE(platform::shell::OpenUrl(kAwkwardUrl));
  const bool root = ::geteuid() == 0;
  const std::string user = std::to_string(root ? nobody->uid : ::getuid());
  const std::string group = std::to_string(root ? nobody->gid : ::getgid());
  const std::string home = root ? nobody->home : std::getenv("HOME");
  EXPECT_EQ(WaitForOpenerRecord(folder.path()), "Uid:\t" + user + "\t" + user + "\t" + user + "\t" + user + "\n" +
                                                    "Gid:\t" + group + "\t" + group + "\t" + group + "\t" + group +
                                                    "\n" + home + "\n1\n" + kAwkwardUrl + "\n");
  if (root) {
    std::istringstream groups(testing_support::ReadFileBytes(folder.path() / "xdg-open.groups"));
    for (std::string id; groups >> id;) EXPECT_NE(id, "0") << "the opener kept root's group";
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// Root that cannot tell who sits at the desktop (or is told root) opens nothing: the caller
// shows the address instead.
TEST(ShellTest, RootWithoutADesktopUserOpensNoBrowser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  testing_support::TempDir folder;
  WriteRecordingOpener(folder.path());
  testing_support::ScopedEnvironment path("PATH", folder.path().string() + ":/usr/bin:/bin");
  testing_support::ScopedEnvironment sudoUser("SUDO_USER", "");
  const struct {
    const char* pkexecUid;
    const char* sudoUid;
  } cases[] = {{"", ""}, {"0", ""}, {"", "0"}, {"not-a-number", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pkexecUid) + " / " + c.sudoUid);
    testing_support::ScopedEnvironment pkexec("PKEXEC_UID", c.pkexecUid);
    testing_support::ScopedEnvironment sudo("SUDO_UID", c.sudoUid);
    EXPECT_FALSE(platform::shell::OpenUrl("http://127.0.0.1:1/"));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "xdg-open.args")) << "an opener ran as root";
}

// Whom the browser runs as, for the environments pkexec and sudo leave.
TEST(ShellTest, TheBrowsersUserIsTheOnePkexecOrSudoNames) {
  using platform::linux_host::BrowserUserKind;
  using platform::linux_host::DesktopUser;
  const platform::linux_host::UserLookup users{
      [](unsigned uid) -> std::optional<DesktopUser> {
        if (uid == 1000) return DesktopUser{1000, 1000, "alice", "/home/alice"};
        if (uid == 1001) return DesktopUser{1001, 100, "bob", "/home/bob"};
        if (uid == 0) return DesktopUser{0, 0, "root", "/root"};
        return std::nullopt;
      },
      [](std::string_view name) -> std::optional<DesktopUser> {
        if (name == "bob") return DesktopUser{1001, 100, "bob", "/home/bob"};
        if (name == "root") return DesktopUser{0, 0, "root", "/root"};
        return std::nullopt;
      }};
  const struct {
    unsigned euid;
    std::map<std::string, std::string> environment;
    BrowserUserKind kind;
    const char* name;
  } cases[] = {
      {1000, {}, BrowserUserKind::Self, ""},
      {1000, {{"PKEXEC_UID", "1001"}}, BrowserUserKind::Self, ""},
      {0, {{"PKEXEC_UID", "1000"}}, BrowserUserKind::Other, "alice"},
      {0, {{"PKEXEC_UID", "1000"}, {"SUDO_UID", "1001"}}, BrowserUserKind::Other, "alice"},
      {0, {{"SUDO_UID", "1001"}, {"SUDO_USER", "root"}}, BrowserUserKind::Other, "bob"},
      {0, {{"SUDO_USER", "bob"}}, BrowserUserKind::Other, "bob"},
      {0, {}, BrowserUserKind::None, ""},
      {0, {{"PKEXEC_UID", "0"}}, BrowserUserKind::None, ""},
      {0, {{"SUDO_UID", "0"}, {"SUDO_USER", "root"}}, BrowserUserKind::None, ""},
      {0, {{"SUDO_USER", "root"}}, BrowserUserKind::None, ""},
      {0, {{"PKEXEC_UID", "4242"}}, BrowserUserKind::None, ""},
      {0, {{"PKEXEC_UID", "1000x"}}, BrowserUserKind::None, ""},
      {0, {{"PKEXEC_UID", "-1"}}, BrowserUserKind::None, ""},
      {0, {{"SUDO_USER", "mallory"}}, BrowserUserKind::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.euid) + " " + testing::PrintToString(c.environment));
    const auto lookup = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    const platform::linux_host::BrowserUser chosen = platform::linux_host::ChooseBrowserUser(c.euid, lookup, users);
    EXPECT_EQ(chosen.kind, c.kind);
    EXPECT_EQ(chosen.user.name, c.name);
  }
}

// The opener as another user: that user's ids and groups, only that user's environment and
// the desktop's, and the URL as one argument.
TEST(ShellTest, TheOpenersCommandForAnotherUserCarriesOnlyThatUsersEnvironment) {
  const std::map<std::string, std::string> environment = {
      {"PATH", "/usr/sbin:/usr/bin"}, {"DISPLAY", ":0"},          {"XAUTHORITY", "/home/bob/.Xauthority"},
      {"HOME", "/root"},              {"LD_PRELOAD", "/tmp/x.so"}, {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1001/bus"}};
  const auto lookup = [&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  EXPECT_EQ(platform::linux_host::BrowserCommandFor({1001, 100, "bob", "/home/bob"}, "/usr/bin/xdg-open", kAwkwardUrl,
                                                    lookup),
            (std::vector<std::string>{"setpriv", "--reuid=1001", "--regid=100", "--init-groups", "--", "/usr/bin/env",
                                      "-i", "HOME=/home/bob", "USER=bob", "LOGNAME=bob", "PATH=/usr/sbin:/usr/bin",
                                      "DISPLAY=:0", "XAUTHORITY=/home/bob/.Xauthority",
                                      "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1001/bus", "/usr/bin/xdg-open",
                                      kAwkwardUrl}));
}

TEST(ShellTest, NoOpenerFails) {
  testing_support::TempDir empty;
  testing_support::ScopedEnvironment path("PATH", empty.path().string());
  EXPECT_FALSE(platform::shell::OpenUrl("http://127.0.0.1:1/"));
}

}  // namespace
