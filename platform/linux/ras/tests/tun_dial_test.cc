// A connection whose dialer brings up a real TUN interface, inside a network namespace this
// test creates, so that nothing on the host changes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/ras.h"
#include "ras_test_support.h"
#include "testing/scripted_dialer.h"

namespace {

namespace ras = platform::ras;
using ras_testing::DialRecorder;
using ras_testing::RunProgram;

constexpr const char* kServer = "tun.test";

// Tries fixed paths in order instead of searching PATH, which often lacks the sbin folders for
// ordinary users. An empty result makes the test skip.
std::string IpProgram() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

// A network namespace of this test, removed with it.
class Namespace {
 public:
  Namespace(std::string ip, std::string name) : ip_(std::move(ip)), name_(std::move(name)) {
    // Fails too when the name is already taken. The destructor then deletes nothing, so a
    // namespace that this object did not create stays.
    created_ = RunProgram(ip_, {"netns", "add", name_}).status == 0;
  }
  ~Namespace() {
    if (created_) RunProgram(ip_, {"netns", "delete", name_});
  }
  // A copy would delete the same namespace a second time.
  Namespace(const Namespace&) = delete;
  Namespace& operator=(const Namespace&) = delete;

  bool created() const { return created_; }
  // What `ip ARGUMENTS` prints inside the namespace.
  std::string Ip(std::vector<std::string> arguments) const {
    // Ip({"-o", "link", "show"}) becomes "ip netns exec NAME ip -o link show": the outer ip enters
    // the namespace, the inner one prints.
    arguments.insert(arguments.begin(), {"netns", "exec", name_, ip_});
    return RunProgram(ip_, arguments).output;
  }

 private:
  std::string ip_;
  std::string name_;
  bool created_ = false;
};

TEST(TunDial, TheConnectionsInterfaceLivesAsLongAsTheConnection) {
  // Each skip leaves the test at once, so the lines below can rely on root, the device and the ip
  // program.
  if (::geteuid() != 0) GTEST_SKIP() << "creating network namespaces and TUN interfaces needs root";
  if (::access("/dev/net/tun", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/net/tun on this host";
  std::string ip = IpProgram();
  if (ip.empty()) GTEST_SKIP() << "no ip program (iproute2) to create a network namespace";
  // The process id keeps runs side by side apart. Declared before the places and the recorder, the
  // namespace is destroyed after them.
  Namespace space(ip, "kestro-ras-" + std::to_string(::getpid()));
  if (!space.created()) GTEST_SKIP() << "this host refuses to create a network namespace";

  ras_testing::RasPlaces places;
  ras_testing::SetKestroEntry(kServer);
  // The dialer runs inside the namespace: a dialer program that enters it first.
  const std::string dialer = (places.root() / "netns-dialer").string();
  // The name must match the one given to the namespace above. The unnamed stream is closed at the
  // end of this statement, so the script is complete before anything runs it, and "$@" passes the
  // dialer's arguments on unchanged.
  std::ofstream(dialer) << "#!/bin/sh\nexec " << ip << " netns exec kestro-ras-" << ::getpid() << " "
                        << testing_support::ScriptedDialerPath() << " \"$@\"\n";
  ASSERT_EQ(::chmod(dialer.c_str(), 0755), 0);
  ::setenv("KESTRO_DIALER", dialer.c_str(), 1);
  testing_support::WriteDialScript(places.scripts(), kServer,
                                   "state 0 0\nconnected ktun0 198.18.7.1 0 tun\n");

  DialRecorder recorder;
  ras::Connection connection = 0;
  ASSERT_EQ(ras::Dial({"Kestro", "", "player", "Pa55", ""}, recorder.Notifier(), connection), 0);
  ASSERT_TRUE(recorder.WaitForState(ras::kStateConnected))
      << "last error " << (recorder.Events().empty() ? 0 : recorder.Events().back().error);
  ras::ConnectionStatus status;
  ASSERT_EQ(ras::GetConnectStatus(connection, status), 0);
  EXPECT_EQ(status.deviceName, "ktun0");
  std::string shown = space.Ip({"-o", "-4", "addr", "show", "dev", "ktun0"});
  EXPECT_NE(shown.find("198.18.7.1/32"), std::string::npos) << shown;
  // UP is looked for with its comma, as it stands in the list of flags; "LOWER_UP" or "state UP"
  // alone would not match.
  EXPECT_NE(space.Ip({"-o", "link", "show", "dev", "ktun0"}).find(",UP"), std::string::npos);

  ASSERT_EQ(ras::HangUp(connection), 0);
  ASSERT_TRUE(recorder.WaitForState(ras::kStateDisconnected));
  // Looked up once, without repeating: the interface must already be gone when the disconnected
  // state is told. All links are listed, because asking for a missing device by name would only
  // give an error.
  EXPECT_EQ(space.Ip({"-o", "link", "show"}).find("ktun0"), std::string::npos)
      << "the interface is gone once the connection is";
  EXPECT_TRUE(recorder.WaitUntilReleased());
}

}  // namespace
