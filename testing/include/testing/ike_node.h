// A VPN node for IKEv2 tests and the demo world: a network namespace with strongSwan's charon
// as responder, reached over a veth link from the namespace of the thread that makes it.
//   - the node's certificate (for its link address and every further server address) is
//     issued by the build's demo node CA, or by a CA made here when the build ships a CA
//     whose key it does not hold;
//   - users authenticate by EAP-MSCHAPv2 with the reference service's fixture accounts;
//   - the virtual addresses come from kPoolRange, and kTunnelTarget is an address of the
//     node that answers echoes only through the tunnel.
// The caller's end of the link is kClientLinkName with kClientAddress. Everything (charon,
// namespace, link, files) goes with the object; charon ends with the thread that made it,
// so that thread must outlive the object. Needs root, namespaces and strongSwan;
// otherwise started() is false and why() says what is missing. Const methods are safe from
// any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct IkeNodeOptions {
  // More addresses the node answers IKE on beside kNodeAddress, each with a connection whose
  // identity is that address; the caller's namespace routes them to kNodeAddress.
  std::vector<std::string> serverAddresses;
  // More addresses of the node, beside kTunnelTarget, that only the tunnel reaches.
  std::vector<std::string> tunnelTargets;
};

class IkeNode {
 public:
  static constexpr const char* kNodeAddress = "198.18.7.1";
  static constexpr const char* kClientAddress = "198.18.7.2";
  static constexpr const char* kClientLinkName = "ike-client";
  static constexpr const char* kPoolRange = "198.19.100.0/24";
  static constexpr const char* kTunnelTarget = "198.19.200.1";

  explicit IkeNode(IkeNodeOptions options = {});
  ~IkeNode();
  IkeNode(const IkeNode&) = delete;
  IkeNode& operator=(const IkeNode&) = delete;

  bool started() const;
  const std::string& why() const;

  // The issuing CA's certificate (PEM), the trust anchor a client needs.
  const std::string& caCertificate() const;

  // Packets the node has received on its ipsec0 (decrypted from the tunnel); nothing when
  // the counter cannot be read.
  std::uint64_t TunnelPacketsReceived() const;

  // The node deletes every connection it holds, as a node that goes down for maintenance
  // does. False when its charon refused.
  bool EndConnections() const;

  // A user name and password the node accepts (the first fixture account).
  std::string user() const;
  std::string password() const;

 private:
  class State;
  std::unique_ptr<State> state_;
};

// A self-signed CA certificate (PEM) of an authority other than any node's; empty when pki
// failed.
std::string ForeignCaCertificate();

// True when IKEv2 tests can run here (namespace tests can, and charon, pki and the
// plugins are installed); otherwise `why` says what is missing.
bool IkeAvailable(std::string& why);

}  // namespace testing_support
