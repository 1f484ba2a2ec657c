// The calling thread's connected rtnetlink socket. The route logic adds thousands of routes
// in one go, each after a best-interface lookup, so a socket is opened once per thread and
// kept: a single operation is one request and its answer, with no cache built on the way.
//
// A socket belongs to the network namespace its thread was in when it was opened, at the
// thread's first call: it stays there for the rest of the thread's life, even when the thread
// enters another namespace later. It is closed when the thread ends. Only a conversation
// that broke off (an answer that could not be read) closes it early; the thread's next call
// then opens a new one, in the namespace the thread is in at that time.
#pragma once

#include <functional>

struct nl_cb;
struct nl_msg;
struct nl_sock;
struct nlmsghdr;

namespace platform::iphelper_host {

// What Exchange answers besides 0 and the kernel's error numbers.
inline constexpr int kNoConversation = -1;

class RouteSocket {
 public:
  // The calling thread's socket, opened on first use; nullptr when netlink is unavailable.
  static RouteSocket* OfThisThread();

  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;
  ~RouteSocket();

  // Sends `request` (a single request, or a dump of routes or addresses) and reads its whole
  // answer, handing each reply message to `onReply`. Answers 0, the kernel's error number
  // (an errno value), or kNoConversation when the request could not be sent or its answer
  // read (the socket is then closed).
  int Exchange(nl_msg* request, const std::function<void(nlmsghdr*)>& onReply = {});

  // The socket itself, set for libnl's dumps into caches (whose buffers may be of any
  // size); nullptr once closed.
  nl_sock* socket();

  // Closes the socket after a conversation that broke off, since it is out of step.
  void Discard();

 private:
  RouteSocket() = default;
  bool Open();

  nl_sock* socket_ = nullptr;
  nl_cb* callbacks_ = nullptr;
};

}  // namespace platform::iphelper_host
