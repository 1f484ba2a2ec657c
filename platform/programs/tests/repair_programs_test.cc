// The repair commands' stand-ins, run as the client runs them, inside a network namespace
// of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/netns.h"

namespace {

std::string Program(const char* name) { return (std::filesystem::path(KESTRO_STAGE_DIR) / name).string(); }

TEST(RepairPrograms, EachDoesTheHostsNearestEquivalentOrSaysThereIsNone) {
  std::string why;
  if (!testing_support::NamespacesAvailable(why)) GTEST_SKIP() << why;
  testing_support::NetworkNamespace space;
  ASSERT_TRUE(space.created());
  const bool resolved = std::filesystem::exists("/run/systemd/resolve/io.systemd.Resolve");
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    std::string says;
  } cases[] = {
      {"ipconfig", {"/flushdns"}, 0,
       resolved ? "已成功清除 DNS 解析缓存。" : "本机没有运行 DNS 缓存服务（systemd-resolved），没有需要清除的 DNS 解析缓存。"},
      {"ipconfig", {"/FLUSHDNS"}, 0, resolved ? "已成功清除" : "没有需要清除"},
      {"ipconfig", {"/all"}, 2, ""},
      {"netsh", {"winhttp", "reset", "proxy"}, 0, "本机没有 WinHTTP 代理设置，无需重置。"},
      {"netsh", {"WINSOCK", "RESET"}, 0, "本机没有 Winsock 目录，无需重置。"},
      // The route cache is flushed; the engine's marked routes cannot be removed yet.
      {"netsh", {"INT", "IP", "RESET"}, 1, "已清空路由缓存。"},
      {"netsh", {"int", "ip", "reset", "all"}, 2, ""},
      {"netsh", {}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    const testing_support::ProgramResult result = space.Exec(Program(c.program), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
  }
}

}  // namespace
