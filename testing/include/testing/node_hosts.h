// Node hosts for probing tests and benchmarks: a TUN interface in the calling thread's
// network namespace through which the hosts' addresses are routed, and a responder thread
// that answers the echo requests sent to them, each host with its own delays and losses.
// The kernel's own ICMP rate limit does not apply to these replies, so any number of
// echoes at once get their answers.
//
// Use it only inside a network namespace the test made (testing/netns.h: after
// IsolateProcessNetwork, or on a NetworkNamespace::Run thread), never in the host's own.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A delay that means "this echo gets no reply".
inline constexpr int kEchoLost = -1;

struct NodeHost {
  std::string address;  // dotted IPv4, e.g. "198.18.7.1"
  // The reply to this host's k-th echo (counting from 0, in arrival order) comes after
  // replyDelaysMs[k] milliseconds, or never for kEchoLost. Past the end of the list the
  // last entry holds. An empty list is a host that never answers.
  std::vector<int> replyDelaysMs;
};

// The stand-in for a set of node hosts. Replies echo the request's identifier, sequence
// and data, so the sender matches them as it would a real host's. A delayed reply never
// holds up another host's (or another echo's) reply.
class NodeHosts {
 public:
  // Creates the TUN interface `interfaceName` (up, with a /32 local address of its own
  // from 198.19.255.0/24) and a route for every host address through it, in the calling
  // thread's network namespace, and starts the responder. On failure started() is false
  // and error() says why; nothing is left behind.
  explicit NodeHosts(std::vector<NodeHost> hosts, std::string interfaceName = "knodes0");
  // Stops the responder and removes the interface with its routes.
  ~NodeHosts();
  NodeHosts(const NodeHosts&) = delete;
  NodeHosts& operator=(const NodeHosts&) = delete;

  bool started() const;
  const std::string& error() const;

  // Echo requests that have reached `address` so far (answered or not); any thread.
  std::size_t EchoesReceived(const std::string& address) const;
  // Echo requests that have reached any host so far; any thread.
  std::size_t EchoesReceived() const;

 private:
  class Responder;
  std::unique_ptr<Responder> responder_;
};

}  // namespace testing_support
