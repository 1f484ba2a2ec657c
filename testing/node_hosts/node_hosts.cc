#include "testing/node_hosts.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

#include "node_hosts/echo_packet.h"
#include "node_hosts/tun_interface.h"

namespace testing_support {
namespace {

// Room for the largest IPv4 packet.
constexpr std::size_t kPacketRoom = 65536;
constexpr std::uint64_t kNanosecondsPerMs = 1000000;

std::uint64_t MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 * kNanosecondsPerMs + static_cast<std::uint64_t>(now.tv_nsec);
}

// The delay of a host's echo number `index`, or kEchoLost.
int DelayOf(const NodeHost& host, std::size_t index) {
  if (host.replyDelaysMs.empty()) return kEchoLost;
  const int delay = host.replyDelaysMs[std::min(index, host.replyDelaysMs.size() - 1)];
  return delay < 0 ? kEchoLost : delay;
}

}  // namespace

// Owns the TUN descriptor and the thread that reads requests from it and writes the replies
// when they fall due. Replies waiting for their time sit in one queue ordered by due time,
// so that the thread's poll wakes for the earliest and no reply holds up another.
class NodeHosts::Responder {
 public:
  Responder(std::vector<NodeHost> hosts, const std::string& interfaceName)
      : hosts_(std::move(hosts)), echoes_(hosts_.size()) {
    if (!IndexHosts()) return;
    tun_ = node_hosts_tun::OpenTun(interfaceName, error_);
    if (tun_ < 0) return;
    std::vector<std::string> addresses;
    for (const NodeHost& host : hosts_) addresses.push_back(host.address);
    if (!node_hosts_tun::ConfigureTun(interfaceName, addresses, error_)) {
      Undo();
      return;
    }
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop_ < 0) {
      error_ = std::string("eventfd: ") + std::strerror(errno);
      Undo();
      return;
    }
    try {
      thread_ = std::thread([this] { Serve(); });
    } catch (const std::system_error& failure) {
      error_ = std::string("responder thread: ") + failure.what();
      Undo();
      return;
    }
    started_ = true;
  }

  ~Responder() {
    if (started_) {
      const std::uint64_t one = 1;
      // An eventfd write of 1 cannot fail short of overflowing the counter.
      [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
      thread_.join();
    }
    Undo();
  }

  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  bool started() const { return started_; }
  const std::string& error() const { return error_; }

  std::size_t EchoesReceived(const std::string& address) const {
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return 0;
    const auto found = indexByAddress_.find(ntohl(parsed.s_addr));
    return found == indexByAddress_.end() ? 0 : echoes_[found->second].load();
  }

  std::size_t EchoesReceived() const {
    std::size_t total = 0;
    for (const auto& count : echoes_) total += count.load();
    return total;
  }

 private:
  // Parses every host's address once; refuses a malformed or repeated one.
  bool IndexHosts() {
    for (std::size_t i = 0; i < hosts_.size(); ++i) {
      in_addr parsed{};
      if (::inet_pton(AF_INET, hosts_[i].address.c_str(), &parsed) != 1) {
        error_ = "host address \"" + hosts_[i].address + "\" is not a dotted IPv4 address";
        return false;
      }
      if (!indexByAddress_.emplace(ntohl(parsed.s_addr), i).second) {
        error_ = "host address " + hosts_[i].address + " is listed twice";
        return false;
      }
    }
    return true;
  }

  // Closing the TUN descriptor removes the interface with its address and routes.
  void Undo() {
    if (stop_ >= 0) ::close(stop_);
    if (tun_ >= 0) ::close(tun_);
    stop_ = -1;
    tun_ = -1;
  }

  void Serve() {
    std::vector<unsigned char> buffer(kPacketRoom);
    for (;;) {
      pollfd waits[2] = {{tun_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (::poll(waits, 2, MsUntilNextReply()) < 0 && errno != EINTR) return;
      if (waits[1].revents != 0) return;
      if (waits[0].revents & POLLIN) ReadRequests(buffer);
      WriteDueReplies();
    }
  }

  // The poll time-out: none while nothing waits, else the time to the earliest due reply,
  // rounded up so that no reply leaves before its time.
  int MsUntilNextReply() const {
    if (waiting_.empty()) return -1;
    const std::uint64_t now = MonotonicNs();
    const std::uint64_t due = waiting_.begin()->first;
    if (due <= now) return 0;
    return static_cast<int>(std::min<std::uint64_t>((due - now + kNanosecondsPerMs - 1) / kNanosecondsPerMs, 60000));
  }

  void ReadRequests(std::vector<unsigned char>& buffer) {
    for (;;) {
      const ssize_t got = ::read(tun_, buffer.data(), buffer.size());
      if (got < 0) {
        if (errno == EINTR) continue;
        return;  // EAGAIN: all read
      }
      const auto reply =
          node_hosts_packets::ReplyTo(std::span<const unsigned char>(buffer.data(), static_cast<std::size_t>(got)));
      if (!reply) continue;
      const auto found = indexByAddress_.find(reply->host);
      if (found == indexByAddress_.end()) continue;
      const std::size_t index = echoes_[found->second].fetch_add(1);
      const int delay = DelayOf(hosts_[found->second], index);
      if (delay == kEchoLost) continue;
      // Equal due times keep their arrival order: a multimap inserts after equal keys.
      waiting_.emplace(MonotonicNs() + static_cast<std::uint64_t>(delay) * kNanosecondsPerMs, std::move(reply->bytes));
    }
  }

  void WriteDueReplies() {
    const std::uint64_t now = MonotonicNs();
    while (!waiting_.empty() && waiting_.begin()->first <= now) {
      const std::vector<unsigned char>& packet = waiting_.begin()->second;
      // A reply the interface refuses is a lost reply, as on a real link.
      [[maybe_unused]] const ssize_t written = ::write(tun_, packet.data(), packet.size());
      waiting_.erase(waiting_.begin());
    }
  }

  const std::vector<NodeHost> hosts_;
  std::map<std::uint32_t, std::size_t> indexByAddress_;  // host byte order → index in hosts_
  std::vector<std::atomic<std::size_t>> echoes_;          // requests received, per host
  std::multimap<std::uint64_t, std::vector<unsigned char>> waiting_;  // due time (ns) → reply; responder thread only
  int tun_ = -1;
  int stop_ = -1;
  std::thread thread_;
  bool started_ = false;
  std::string error_;
};

NodeHosts::NodeHosts(std::vector<NodeHost> hosts, std::string interfaceName)
    : responder_(std::make_unique<Responder>(std::move(hosts), interfaceName)) {}

NodeHosts::~NodeHosts() = default;

bool NodeHosts::started() const { return responder_->started(); }

const std::string& NodeHosts::error() const { return responder_->error(); }

std::size_t NodeHosts::EchoesReceived(const std::string& address) const { return responder_->EchoesReceived(address); }

std::size_t NodeHosts::EchoesReceived() const { return responder_->EchoesReceived(); }

}  // namespace testing_support
