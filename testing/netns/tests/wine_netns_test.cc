// kestro-wine-netns against the real thing: its program runs in a namespace of its own with
// the hosts' routes, its status comes back, a prefix served from elsewhere is refused, and a
// killed run leaves no process (and so no namespace) behind. Needs root and Wine.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "netns/programs.h"
#include "netns/wine_server.h"
#include "testing/child_process.h"

namespace {

using testing_support::ChildProcess;
using testing_support::wine_netns::NamespaceOf;

// Built once and shared by reference; callers that need more settings change a copy.
const ChildProcess::Options& WineEnvironment() {
  static const ChildProcess::Options options{
      {{"WINEARCH", "win32"}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "winedbg.exe=d"}}, "", "", true};
  return options;
}

// Walks /proc, where the entries named by digits alone are processes; the filter also keeps
// std::stoi from throwing on names such as "self".
bool AnyProcessIn(const std::string& space) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (NamespaceOf(std::stoi(pid)) == space) return true;
  }
  return false;
}

// Tries the condition every 50 ms, and once more after the last sleep: 30000 allows 600 sleeps.
// Only the sleeps count towards the limit, so a slow condition makes the real wait longer.
template <typename Condition>
bool PollUntil(int limitMs, Condition condition) {
  for (int waited = 0; waited < limitMs; waited += 50) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

class WineNetns : public testing::Test {
 protected:
  // Lacking root or Wine skips the test, but a missing `ip` fails it.
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "kestro-wine-netns needs root";
    if (::access("/usr/bin/wineserver", X_OK) != 0) GTEST_SKIP() << "no Wine here (tools/install-deps.sh --windows)";
    ASSERT_FALSE(testing_support::netns_programs::IpProgram().empty());
  }

  // Runs the helper for the test prefix with two hosts; what it printed and how it ended.
  std::pair<std::string, testing_support::ChildEnd> RunHelper(const std::vector<std::string>& program) {
    std::vector<std::string> argv{KESTRO_WINE_NETNS, "--prefix", kPrefix, "--host", "198.18.7.1=5",
                                  "--host", "198.18.7.2=lost", "--"};
    argv.insert(argv.end(), program.begin(), program.end());
    ChildProcess::Options options = WineEnvironment();
    // Kept apart from standard output, so that tests can compare the output exactly; Errors()
    // reads this file back.
    options.stderrPath = kErrors;
    ChildProcess helper(argv, options);
    EXPECT_TRUE(helper.started()) << helper.error();
    // The predicate is never satisfied, so this reads until the output ends or 240 s pass.
    std::string output = helper.ReadStdoutUntil([](const std::string&) { return false; }, 240000);
    std::optional<testing_support::ChildEnd> end = helper.WaitFor(60000);
    // A helper still running after another 60 s is killed, so no run outlives this call.
    return {output, end ? *end : helper.Kill()};
  }

  std::string Errors() const {
    std::ifstream file(kErrors);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  const std::string kPrefix = KESTRO_WINE_NETNS_PREFIX;
  // Initialised from kPrefix, so it must stay declared after it.
  const std::string kErrors = kPrefix + ".stderr";
};

TEST_F(WineNetns, ProgramRunsInANamespaceOfItsOwnWithTheHostsRoutes) {
  const std::string ip = testing_support::netns_programs::IpProgram();
  const auto [routes, routesEnd] = RunHelper({ip, "-o", "route", "show"});
  EXPECT_TRUE(routesEnd.ExitedWith(0)) << routesEnd.Describe();
  // knodes0 is the default interface name of NodeHosts.
  EXPECT_NE(routes.find("198.18.7.1 dev knodes0"), std::string::npos) << routes;
  EXPECT_NE(routes.find("198.18.7.2 dev knodes0"), std::string::npos) << routes;

  const auto [space, spaceEnd] = RunHelper({"/usr/bin/readlink", "/proc/self/ns/net"});
  EXPECT_TRUE(spaceEnd.ExitedWith(0));
  // Without this check an empty output would pass the next one, as it also differs from the test's
  // own namespace. readlink ends its line with a newline, hence the one added there.
  EXPECT_NE(space, "");
  EXPECT_NE(space, NamespaceOf(::getpid()) + "\n");

  const auto [environment, environmentEnd] = RunHelper({"/usr/bin/env"});
  // Both --host values arrive in one variable, in the order given and parted by a blank.
  EXPECT_NE(environment.find("KESTRO_NODE_HOSTS=198.18.7.1=5 198.18.7.2=lost\n"), std::string::npos);
  EXPECT_NE(environment.find("WINEPREFIX=" + kPrefix + "\n"), std::string::npos);

  // GNU ls ends with 2 for an argument it cannot reach: the program's own status comes back.
  EXPECT_TRUE(RunHelper({"/bin/ls", "/nonexistent-kestro"}).second.ExitedWith(2));
  EXPECT_EQ(testing_support::wine_netns::ServerOf(kPrefix), 0);
}

TEST_F(WineNetns, RefusesAPrefixServedFromOutside) {
  ASSERT_TRUE(RunHelper({"/bin/true"}).second.ExitedWith(0));  // the prefix exists
  ChildProcess::Options outside = WineEnvironment();
  outside.environment.push_back({"WINEPREFIX", kPrefix});
  // With -p the server stays up without clients, so it still holds the prefix when the helper
  // starts. It runs in the test's own namespace, outside any the helper makes.
  ASSERT_TRUE(testing_support::RunToEnd({"wineserver", "-p"}, outside).ExitedWith(0));
  const int server = testing_support::wine_netns::ServerOf(kPrefix);
  EXPECT_GT(server, 0);
  // /bin/true would have ended with 0, so status 1 comes from the helper itself.
  EXPECT_TRUE(RunHelper({"/bin/true"}).second.ExitedWith(1));
  EXPECT_NE(Errors().find("already serves " + kPrefix), std::string::npos) << Errors();
  // The same process still serves the prefix: the refusal neither ended nor replaced it.
  EXPECT_EQ(testing_support::wine_netns::ServerOf(kPrefix), server);
  EXPECT_TRUE(testing_support::RunToEnd({"wineserver", "-k"}, outside).ExitedWith(0));
  // The prefix must be free again before another test uses it, and the server may take a moment to
  // go.
  EXPECT_TRUE(PollUntil(30000, [&] { return testing_support::wine_netns::ServerOf(kPrefix) == 0; }));
}

TEST_F(WineNetns, LeavesAFolderThatIsNoPrefixAlone) {
  const std::filesystem::path folder = kPrefix + "-no-prefix";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // helper starts.
  std::ofstream(folder / "keep") << "mine";
  const testing_support::ChildEnd end = testing_support::RunToEnd(
      {KESTRO_WINE_NETNS, "--prefix", folder.string(), "--", "/bin/true"}, WineEnvironment());
  EXPECT_TRUE(end.ExitedWith(1)) << end.Describe();
  EXPECT_TRUE(std::filesystem::exists(folder / "keep"));
  std::filesystem::remove_all(folder);
}

// SIGKILL cannot be caught, so no cleanup code of the helper gets to run. The 600 pings, about a
// second apart, last some ten minutes, longer than the 60 s and 240 s waits before the kill.
TEST_F(WineNetns, KilledRunLeavesNothingInItsNamespace) {
  ChildProcess helper({KESTRO_WINE_NETNS, "--prefix", kPrefix, "--host", "198.18.7.1=5", "--", "wine", "cmd", "/c",
                       "ping", "-n", "600", "127.0.0.1"},
                      WineEnvironment());
  ASSERT_TRUE(helper.started());
  std::string space;
  // Its own namespace, once it has one; then its server, once that holds the prefix.
  ASSERT_TRUE(PollUntil(60000, [&] {
    // The helper starts in the test's namespace, so a differing name shows that it has moved. The
    // name is kept in `space` because it can't be read from the helper once that is dead.
    space = NamespaceOf(helper.pid());
    return !space.empty() && space != NamespaceOf(::getpid());
  }));
  // Waiting for the server makes sure that there is a process besides the helper that could be
  // left behind.
  ASSERT_TRUE(PollUntil(240000, [&] { return testing_support::wine_netns::ServerOf(kPrefix) > 0; }));
  ::kill(helper.pid(), SIGKILL);
  // Reaps the helper, so that the polls below look only for what it left.
  helper.Wait();
  EXPECT_TRUE(PollUntil(30000, [&] { return !AnyProcessIn(space); }));
  EXPECT_TRUE(PollUntil(30000, [&] { return testing_support::wine_netns::ServerOf(kPrefix) == 0; }));
}

}  // namespace
