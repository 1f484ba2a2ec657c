// The DNS servers on a host whose resolver is systemd-resolved: resolv.conf names only its
// stub, and the facility asks resolved over the system bus for the servers of the link the
// default route leaves through. The test's bus is a dbus-daemon of its own, with a stand-in
// that answers resolved's "DNS" property as resolved does; the probe runs in a namespace
// whose resolv.conf the test writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "routing_stage.h"
#include "testing/netns.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

namespace netns = testing_support;

// A program the test runs beside it until the end of the test; it waits for a first line
// that says it is ready.
class Background {
 public:
  explicit Background(std::vector<std::string> argv) {
    int output[2];
    if (::pipe(output) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> arguments;
    for (std::string& argument : argv) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    if (::posix_spawn(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    output_ = output[0];
  }
  ~Background() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) ::close(output_);
  }
  // The first line it prints (without its end); empty when it ended first.
  std::string FirstLine() {
    std::string line;
    char c;
    while (pid_ > 0 && ::read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

class ResolvedDns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!netns::NamespacesAvailable(why)) GTEST_SKIP() << why;
    if (::access(kDbusDaemon, X_OK) != 0) GTEST_SKIP() << "no " << kDbusDaemon << " here to carry a system bus of the test's own";
    router_ = std::make_unique<netns::NetworkNamespace>();
    space_ = std::make_unique<netns::NetworkNamespace>();
    ASSERT_TRUE(router_->created() && space_->created());
    ASSERT_TRUE(space_->AddEthernet(*router_));
    ethernetIndex_ = iphelper_testing::IndexOf(*space_, netns::kEthernetName);
    ASSERT_NE(ethernetIndex_, 0u);

    const std::string socket = (dir_.path() / "system_bus_socket").string();
    bus_ = std::make_unique<Background>(std::vector<std::string>{
        kDbusDaemon, "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket, "--print-address=1"});
    ASSERT_NE(bus_->FirstLine(), "") << "the test's bus did not start";
    busAddress_ = std::make_unique<netns::ScopedEnvironment>("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + socket);
  }

  // Starts the stand-in with the servers ("LINK:ADDRESS") resolved is to know.
  void StartResolved(const std::vector<std::string>& servers) {
    std::vector<std::string> argv{RESOLVED_STAND_IN_PATH};
    argv.insert(argv.end(), servers.begin(), servers.end());
    resolved_ = std::make_unique<Background>(argv);
    ASSERT_EQ(resolved_->FirstLine(), "ready");
  }

  // What the probe prints inside the namespace with `resolvConf` as its configuration.
  std::string Probe(const std::string& resolvConf) {
    EXPECT_TRUE(space_->WriteResolvConf(resolvConf));
    netns::ProgramResult run = space_->Exec(DNS_PROBE_PATH, {});
    EXPECT_EQ(run.status, 0);
    return run.output;
  }

  std::string Link(const char* address) const { return std::to_string(ethernetIndex_) + ":" + address; }

  static constexpr const char* kDbusDaemon = "/usr/bin/dbus-daemon";
  netns::TempDir dir_;
  std::unique_ptr<netns::NetworkNamespace> router_;
  std::unique_ptr<netns::NetworkNamespace> space_;
  std::uint32_t ethernetIndex_ = 0;
  std::unique_ptr<Background> bus_;
  std::unique_ptr<netns::ScopedEnvironment> busAddress_;
  std::unique_ptr<Background> resolved_;
};

TEST_F(ResolvedDns, BehindTheStubAreThePhysicalLinksServersThenTheGlobalOnes) {
  StartResolved({"1:198.18.7.7", "0:198.18.9.9", Link("198.18.0.53"), Link("2001:db8::53"), Link("198.18.0.54"),
                 Link("198.18.9.9")});
  EXPECT_EQ(Probe("nameserver 127.0.0.53\noptions edns0 trust-ad\n"), "result 0\n198.18.0.53\n198.18.0.54\n198.18.9.9\n")
      << "another link's servers are not the physical link's; a server named twice counts once";
  EXPECT_EQ(Probe("nameserver 198.18.0.10\n"), "result 0\n198.18.0.10\n")
      << "a resolver configuration that names real servers is what the host uses";
}

TEST_F(ResolvedDns, WithoutAnAnswerFromResolvedTheConfigurationStands) {
  EXPECT_EQ(Probe("nameserver 127.0.0.53\n"), "result 0\n127.0.0.53\n") << "nobody owns resolved's name on the bus";
  StartResolved({"1:198.18.7.7", Link("2001:db8::53")});
  EXPECT_EQ(Probe("nameserver 127.0.0.53\n"), "result 0\n127.0.0.53\n") << "resolved knows no IPv4 server of the link";
}

}  // namespace
