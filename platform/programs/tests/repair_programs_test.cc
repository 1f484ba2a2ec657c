// The repair commands' stand-ins, run as the client runs them, inside a network namespace
// of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/netns.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

namespace {

std::string Program(const char* name) { return (std::filesystem::path(KESTRO_STAGE_DIR) / name).string(); }

TEST(RepairPrograms, EachDoesTheHostsNearestEquivalentOrSaysThereIsNone) {
  std::string why;
  if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
  testing_support::NetworkNamespace space;
  ASSERT_TRUE(space.created());
  // Checks the same socket path that ipconfig looks for, so the expected text follows the branch
  // ipconfig will take on this host.
  const bool resolved = std::filesystem::exists("/run/systemd/resolve/io.systemd.Resolve");
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    // An empty text is found at position 0 of any output, so the usage-error rows check only exit
    // status 2.
    std::string says;
  } cases[] = {
      {"ipconfig", {"/flushdns"}, 0,
       resolved ? "已成功清除 DNS 解析缓存。" : "本机没有运行 DNS 缓存服务（systemd-resolved），没有需要清除的 DNS 解析缓存。"},
      {"ipconfig", {"/FLUSHDNS"}, 0, resolved ? "已成功清除" : "没有需要清除"},
      {"ipconfig", {"/all"}, 2, ""},
      {"netsh", {"winhttp", "reset", "proxy"}, 0, "本机没有 WinHTTP 代理设置，无需重置。"},
      {"netsh", {"WINSOCK", "RESET"}, 0, "本机没有 Winsock 目录，无需重置。"},
      {"netsh", {"int", "ip", "reset", "all"}, 2, ""},
      {"netsh", {}, 2, ""},
  };
  for (const auto& c : cases) {
    // The row without arguments needs the empty() check, because arguments[0] would read past the
    // end of its vector.
    SCOPED_TRACE(std::string(c.program) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    const testing_support::ProgramResult result = space.Exec(Program(c.program), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
}

// The IP reset removes every route carrying the engine's mark and nothing else.
TEST(RepairPrograms, IpResetRemovesEveryRouteMarkedAsTheEnginesAndKeepsTheRest) {
  std::string why;
  if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
  testing_support::TempDir root;
  // Declared after root and so destroyed before it: the folder outlives the variable that points
  // to it.
  testing_support::ScopedEnvironment systemRoot("KESTRO_SYSTEM_ROOT", root.path().string());
  testing_support::NetworkNamespace space;
  ASSERT_TRUE(space.created());
  // The device has to exist before the routes, which name it or use its peer as their gateway.
  ASSERT_TRUE(space.AddTun(testing_support::kTunName, testing_support::kTunAddress, testing_support::kTunPeer, ""));
  const std::string tun = testing_support::kTunName;
  ASSERT_TRUE(space.Ip("route add 198.18.40.0/24 dev " + tun + " proto 75"));
  ASSERT_TRUE(space.Ip("route add 198.18.41.7/32 via " + std::string(testing_support::kTunPeer) + " proto 75"));
  ASSERT_TRUE(space.Ip("route add 198.18.42.0/24 dev " + tun + " proto static"));

  // A second reset finds nothing left and still succeeds.
  const struct {
    // The two spellings also cover the word matching: upper case for the first run, the long
    // synonym for the second.
    const char* form;
    const char* says;
  } runs[] = {{"INT", "已删除加速引擎的路由 2 条。"}, {"interface", "已删除加速引擎的路由 0 条。"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.form);
    const testing_support::ProgramResult result = space.Exec(Program("netsh"), {run.form, "ip", "reset"});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find(run.says), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("已清空路由缓存。"), std::string::npos) << result.output;
  }
  const std::string table = space.IpOutput({"route", "show"}).output;
  EXPECT_EQ(table.find("198.18.40.0/24"), std::string::npos) << table;
  EXPECT_EQ(table.find("198.18.41.7"), std::string::npos) << table;
  EXPECT_NE(table.find("198.18.42.0/24"), std::string::npos) << table;
  EXPECT_NE(table.find("198.19.0.1"), std::string::npos) << table;
}

}  // namespace
