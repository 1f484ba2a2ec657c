#include "testing/ike_node.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ikev2/charon_instance.h"
#include "ikev2/vici_client.h"
#include "netns/programs.h"
#include "testing/files.h"
#include "testing/netns.h"
#include "testing/temp_dir.h"

namespace testing_support {
namespace {

namespace ikev2 = platform::ikev2;

constexpr const char* kPki = "/usr/bin/pki";
constexpr const char* kEnv = "/usr/bin/env";
constexpr const char* kNodeLinkName = "ike-node";
constexpr const char* kConnection = "node";
constexpr const char* kPool = "node-pool";

struct Account {
  std::string user;
  std::string password;
};

// NAME<TAB>PASSWORD<TAB>REPLY lines; '#' starts a comment line.
std::vector<Account> FixtureAccounts() {
  std::istringstream text(ReadFileBytes(std::filesystem::path(KESTRO_FIXTURES_DIR) / "accounts.txt"));
  std::vector<Account> accounts;
  for (std::string line; std::getline(text, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t first = line.find('\t');
    // For "u1<TAB>pw<TAB>ok" the tabs are at 2 and 5, so the password is the 5 - 2 - 1 = 2
    // characters from 3 on. A missing first tab is passed on as npos, because npos + 1 wraps to 0
    // and would search the line from its start.
    std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    accounts.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1)});
  }
  return accounts;
}

// Runs pki with the plugins it needs named (so it does not complain of every plugin it was
// not built with) and keeps what it printed in `file`; false when it failed.
bool Pki(const std::filesystem::path& folder, std::vector<std::string> arguments, const std::filesystem::path& file) {
  const std::filesystem::path conf = folder / "pki.conf";
  if (!std::filesystem::exists(conf)) {
    std::ofstream(conf) << "pki {\n  load = random nonce openssl pem pkcs1 pkcs8 x509 pubkey\n}\n";
  }
  // The command becomes `env STRONGSWAN_CONF=... pki ...`, which sets the variable for pki alone
  // and leaves this process's environment as it is.
  arguments.insert(arguments.begin(), {"STRONGSWAN_CONF=" + conf.string(), kPki});
  ProgramResult result = netns_programs::Run(kEnv, arguments);
  // Checked before the file is opened, so a failed command leaves no empty key or certificate
  // behind.
  if (result.status != 0 || result.output.empty()) return false;
  std::ofstream(file, std::ios::binary) << result.output;
  return true;
}

// The key comes first, since the self-signed certificate is made from ca.key.
bool MakeCa(const std::filesystem::path& folder, const std::string& commonName) {
  return Pki(folder, {"--gen", "--type", "ecdsa", "--size", "256", "--outform", "pem"}, folder / "ca.key") &&
         Pki(folder,
             {"--self", "--ca", "--lifetime", "2", "--in", (folder / "ca.key").string(), "--dn", "CN=" + commonName,
              "--outform", "pem"},
             folder / "ca.crt");
}

// The build's demo node CA, when the build made one and its key is there.
bool HasDemoCa() {
  const std::filesystem::path folder = KESTRO_DEMO_CA_DIR;
  // Without the test for an empty folder the two names would be looked up in the working
  // directory.
  return !folder.empty() && std::filesystem::exists(folder / "ca.key") && std::filesystem::exists(folder / "ca.crt");
}

// The connection whose identity is `address`.
std::string ConnectionFor(const std::string& address) {
  // LoadResponder loads connections under these names and EndConnections ends them by the same
  // names, so both must go through here.
  return address == IkeNode::kNodeAddress ? std::string(kConnection) : std::string(kConnection) + "-" + address;
}

}  // namespace

// Members are destroyed in reverse order of declaration: `charon` before `node`, and both before
// `files`, the folder the daemon was given. Keep them in this order.
class IkeNode::State {
 public:
  explicit State(IkeNodeOptions given) : options(std::move(given)) {
    serverAddresses.push_back(IkeNode::kNodeAddress);
    serverAddresses.insert(serverAddresses.end(), options.serverAddresses.begin(), options.serverAddresses.end());
  }
  bool Build();
  bool MakeCertificates();
  bool LinkNamespaces();
  bool StartCharon();
  bool LoadResponder();

  IkeNodeOptions options;
  std::vector<std::string> serverAddresses;  // kNodeAddress first
  TempDir files;
  std::filesystem::path caFolder;
  std::unique_ptr<NetworkNamespace> node;
  std::unique_ptr<ikev2::CharonInstance> charon;
  std::vector<Account> accounts = FixtureAccounts();
  std::string caCertificate;
  std::string why;
  bool started = false;
};

bool IkeNode::State::MakeCertificates() {
  const auto& dir = files.path();
  // The CA the client ships, so a client of this build trusts the node as it stands; a
  // build that ships another authority's certificate has no key to issue with.
  caFolder = HasDemoCa() ? std::filesystem::path(KESTRO_DEMO_CA_DIR) : dir;
  std::vector<std::string> issue = {"--issue", "--lifetime", "2", "--cacert", (caFolder / "ca.crt").string(),
                                    "--cakey", (caFolder / "ca.key").string(), "--type", "pub", "--in",
                                    (dir / "node.pub").string(), "--dn", std::string("CN=") + IkeNode::kNodeAddress,
                                    "--flag", "serverAuth", "--flag", "ikeIntermediate", "--outform", "pem"};
  // Every address becomes a subject alternative name, so the single node.crt can back the `id` of
  // each connection that LoadResponder loads.
  for (const std::string& address : serverAddresses) issue.insert(issue.end(), {"--san", address});
  // Each command reads what the one before it wrote: the key gives the public key, which the CA
  // then signs. A CA is made here only when the demo CA is not used.
  bool made =
      (caFolder != dir || MakeCa(dir, "Kestro Test Node CA")) &&
      Pki(dir, {"--gen", "--type", "ecdsa", "--size", "256", "--outform", "pem"}, dir / "node.key") &&
      Pki(dir, {"--pub", "--in", (dir / "node.key").string(), "--outform", "pem"}, dir / "node.pub") &&
      Pki(dir, issue, dir / "node.crt");
  if (!made) why = "pki could not make the test certificates";
  caCertificate = ReadFileBytes(caFolder / "ca.crt");
  return made;
}

bool IkeNode::State::LinkNamespaces() {
  const std::string ip = netns_programs::IpProgram();
  std::string client = std::string(IkeNode::kClientAddress) + "/24";
  std::string nodeAddress = std::string(IkeNode::kNodeAddress) + "/24";
  // The peer is created straight inside the node's namespace, while the client's end stays here.
  // The default route comes last because a gateway is refused until an address and a link that is
  // up make it reachable.
  bool linked =
      netns_programs::Run(ip, {"link", "add", IkeNode::kClientLinkName, "type", "veth", "peer", "name",
                               kNodeLinkName, "netns", node->name()})
              .status == 0 &&
      netns_programs::Run(ip, {"addr", "add", client, "dev", IkeNode::kClientLinkName}).status == 0 &&
      netns_programs::Run(ip, {"link", "set", IkeNode::kClientLinkName, "up"}).status == 0 &&
      node->Ip("addr add " + nodeAddress + " dev " + kNodeLinkName) && node->Ip(std::string("link set ") + kNodeLinkName + " up") &&
      node->Ip(std::string("route add default via ") + IkeNode::kClientAddress);
  // As /32 addresses on the loopback device these are the node's own, so it answers for them
  // itself. The server addresses also get a route on this side, since a client must reach them
  // before there is a tunnel.
  std::vector<std::string> local = options.tunnelTargets;
  local.push_back(IkeNode::kTunnelTarget);
  local.insert(local.end(), options.serverAddresses.begin(), options.serverAddresses.end());
  for (const std::string& address : local) linked = linked && node->Ip("addr add " + address + "/32 dev lo");
  // These routes go with the link when the node's namespace goes.
  for (const std::string& address : options.serverAddresses) {
    linked = linked && netns_programs::Run(ip, {"route", "add", address + "/32", "via", IkeNode::kNodeAddress}).status == 0;
  }
  if (!linked) why = "cannot link the node's namespace to this one";
  return linked;
}

bool IkeNode::State::StartCharon() {
  std::filesystem::permissions(files.path(), std::filesystem::perms::owner_all);
  ikev2::CharonSettings settings;
  settings.folder = files.path().string();
  settings.selectorRoutesInUse = true;  // the answers go back through the tunnel
  settings.networkNamespace = "/run/netns/" + node->name();
  settings.logToFile = true;
  charon = ikev2::CharonInstance::Start(settings, why);
  return charon != nullptr;
}

bool IkeNode::State::LoadResponder() {
  auto client = ikev2::ViciClient::Connect(charon->viciSocket());
  if (!client) {
    why = "the node's charon does not answer";
    return false;
  }
  // Both vectors grow together through `add`, so index i pairs a command with its message. They
  // are sent in the order queued: key, passwords, pool, then the connections that name the pool.
  std::vector<ikev2::ViciWriter> messages;
  std::vector<std::string> commands;
  auto add = [&](const char* command, ikev2::ViciWriter message) {
    commands.push_back(command);
    messages.push_back(std::move(message));
  };
  add("load-key", std::move(ikev2::ViciWriter().Value("type", "ecdsa").Value("data", ReadFileBytes(files.path() / "node.key"))));
  for (const Account& account : accounts) {
    // `owners` ties the password to one user name, by which charon finds it when a client logs in.
    add("load-shared",
        std::move(ikev2::ViciWriter().Value("type", "EAP").Value("data", account.password).List("owners", {account.user})));
  }
  add("load-pool", std::move(ikev2::ViciWriter().BeginSection(kPool).Value("addrs", IkeNode::kPoolRange).EndSection()));
  const std::string certificate = ReadFileBytes(files.path() / "node.crt");
  // One connection per address: a client requires the node to name the address it dialed.
  for (const std::string& address : serverAddresses) {
    ikev2::ViciWriter connection;
    connection.BeginSection(ConnectionFor(address))
        .Value("version", "2")
        .List("local_addrs", {address})
        .List("pools", {kPool})
        .Value("send_certreq", "no")
        .BeginSection("local")
        .Value("auth", "pubkey")
        .Value("id", address)
        .List("certs", {certificate})
        .EndSection()
        .BeginSection("remote")
        .Value("auth", "eap-mschapv2")
        .Value("eap_id", "%any")
        .EndSection()
        .BeginSection("children")
        .BeginSection("net")
        .List("local_ts", {"0.0.0.0/0"})
        .EndSection()
        .EndSection()
        .EndSection();
    add("load-conn", std::move(connection));
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    ikev2::ViciSection response;
    // A command can fail in two ways: the exchange itself breaks down, or charon answers with
    // something other than success "yes". In both cases the rest is not sent.
    if (client->Command(commands[i], messages[i], response) != ikev2::ViciClient::Result::Ok ||
        response.Get("success") != "yes") {
      why = "the node's charon refused " + commands[i] + ": " + response.Get("errmsg");
      return false;
    }
  }
  return true;
}

bool IkeNode::State::Build() {
  if (!IkeAvailable(why)) return false;
  if (accounts.empty()) {
    why = "no fixture accounts";
    return false;
  }
  node = std::make_unique<NetworkNamespace>();
  if (!node->created()) {
    why = "cannot make the node's namespace";
    return false;
  }
  // The link needs the namespace made above, charon is started in that namespace, and loading
  // needs charon's socket as well as the key and certificate files.
  return MakeCertificates() && LinkNamespaces() && StartCharon() && LoadResponder();
}

// A failed setup does not throw; callers must ask started() before they use the node, and why()
// for the reason.
IkeNode::IkeNode(IkeNodeOptions options) : state_(std::make_unique<State>(std::move(options))) {
  state_->started = state_->Build();
}

IkeNode::~IkeNode() {
  // The daemon holds the namespace; it goes first, then the namespace takes the link along.
  if (state_->charon) state_->charon->Stop();
}

bool IkeNode::started() const { return state_->started; }
const std::string& IkeNode::why() const { return state_->why; }
const std::string& IkeNode::caCertificate() const { return state_->caCertificate; }
// The first fixture account stands for the node's user; password() takes the same one, so the two
// belong together.
std::string IkeNode::user() const { return state_->accounts.empty() ? "" : state_->accounts[0].user; }
std::string IkeNode::password() const { return state_->accounts.empty() ? "" : state_->accounts[0].password; }

// Opens a vici connection of its own for each call and goes through the addresses in turn. On a
// false answer some connections may already have been ended.
bool IkeNode::EndConnections() const {
  if (!state_->charon) return false;
  auto client = ikev2::ViciClient::Connect(state_->charon->viciSocket());
  if (!client) return false;
  // A connection nobody holds has nothing to end; charon says so with "no matching SAs".
  for (const std::string& address : state_->serverAddresses) {
    ikev2::ViciSection response;
    if (client->Command("terminate",
                        ikev2::ViciWriter().Value("ike", ConnectionFor(address)).Value("timeout", "3000"),
                        response) != ikev2::ViciClient::Result::Ok) {
      return false;
    }
    if (response.Get("success") != "yes" && response.Get("errmsg").find("no matching") == std::string::npos) return false;
  }
  return true;
}

std::uint64_t IkeNode::TunnelPacketsReceived() const {
  // The namespace is missing when Build stopped before making it.
  if (!state_->node) return 0;
  ProgramResult shown = state_->node->IpOutput({"-s", "link", "show", ikev2::kTunnelInterface});
  // "RX: bytes packets ..." then the figures on the next line.
  std::istringstream lines(shown.output);
  // If the line after "RX:" reads "840 10 0", bytes is 840 and the answer is 10. Output without
  // such a pair gives 0, so 0 can also mean that there is no tunnel interface.
  for (std::string line; std::getline(lines, line);) {
    if (line.find("RX:") == std::string::npos) continue;
    std::uint64_t bytes = 0;
    std::uint64_t packets = 0;
    if (std::getline(lines, line) && (std::istringstream(line) >> bytes >> packets)) return packets;
  }
  return 0;
}

// Makes a new CA that did not issue the node's certificate, for a client that should not trust the
// node. The text is read before `folder` is destroyed; it is empty when pki fails.
std::string ForeignCaCertificate() {
  TempDir folder;
  return MakeCa(folder.path(), "Another CA") ? ReadFileBytes(folder.path() / "ca.crt") : std::string();
}

// Stops at the first thing lacking and names it in `why`, so a test can report the reason before
// anything is set up.
bool IkeAvailable(std::string& why) {
  if (!NamespacesAvailable(why)) return false;
  for (const char* program : {ikev2::kCharonProgram, kPki, kEnv}) {
    if (::access(program, X_OK) != 0) {
      why = std::string("strongSwan is not installed (no ") + program + "): apt-get install the packages of tools/packages.txt";
      return false;
    }
  }
  // Plugins are loaded into charon rather than run, so being readable is enough. Among them,
  // kernel-libipsec carries the tunnel in user space and vici provides the socket that
  // LoadResponder talks to.
  for (const char* plugin : {"kernel-libipsec", "eap-mschapv2", "eap-identity", "openssl", "vici"}) {
    std::string path = std::string("/usr/lib/ipsec/plugins/libstrongswan-") + plugin + ".so";
    if (::access(path.c_str(), R_OK) != 0) {
      why = std::string("strongSwan's ") + plugin + " plugin is not installed";
      return false;
    }
  }
  return true;
}

}  // namespace testing_support
