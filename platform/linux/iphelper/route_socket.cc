#include "iphelper/route_socket.h"

#include <netlink/handlers.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <netlink/socket.h>

namespace platform::iphelper_host {
namespace {

// The kernel fills a buffer of a route or address dump, and of any single answer, up to
// 32 KiB at most.
constexpr std::size_t kReadBufferBytes = 32 * 1024;

// One request's answer as it is read.
struct Conversation {
  const std::function<void(nlmsghdr*)>& onReply;
  bool finished = false;
  int error = 0;
};

int OnReply(nl_msg* message, void* argument) {
  auto* conversation = static_cast<Conversation*>(argument);
  if (conversation->onReply) conversation->onReply(nlmsg_hdr(message));
  return NL_OK;
}

// The acknowledgement of a change, or the end of a dump.
int OnEnd(nl_msg*, void* argument) {
  static_cast<Conversation*>(argument)->finished = true;
  return NL_STOP;
}

int OnError(sockaddr_nl*, nlmsgerr* answer, void* argument) {
  auto* conversation = static_cast<Conversation*>(argument);
  conversation->error = -answer->error;
  conversation->finished = true;
  return NL_STOP;
}

// A dump the kernel marks as interrupted (the set changed while it ran) is read to its end
// all the same: the caller races such a change anyway, and a failure would help nobody.
int OnDumpInterrupted(nl_msg*, void*) { return NL_OK; }

}  // namespace

RouteSocket* RouteSocket::OfThisThread() {
  thread_local RouteSocket threadSocket;
  if (threadSocket.socket_ == nullptr && !threadSocket.Open()) return nullptr;
  return &threadSocket;
}

nl_sock* RouteSocket::socket() {
  // A reading size of 0 makes libnl peek at each buffer's size first: a link dump's
  // buffers may pass 32 KiB.
  if (socket_ != nullptr) nl_socket_set_msg_buf_size(socket_, 0);
  return socket_;
}

RouteSocket::~RouteSocket() {
  Discard();
  if (callbacks_ != nullptr) nl_cb_put(callbacks_);
}

bool RouteSocket::Open() {
  if (callbacks_ == nullptr) callbacks_ = nl_cb_alloc(NL_CB_DEFAULT);
  nl_sock* opened = nl_socket_alloc();
  if (callbacks_ == nullptr || opened == nullptr) {
    if (opened != nullptr) nl_socket_free(opened);
    return false;
  }
  if (nl_connect(opened, NETLINK_ROUTE) < 0) {
    nl_socket_free(opened);
    return false;
  }
  socket_ = opened;
  return true;
}

void RouteSocket::Discard() {
  if (socket_ != nullptr) nl_socket_free(socket_);
  socket_ = nullptr;
}

int RouteSocket::Exchange(nl_msg* request, const std::function<void(nlmsghdr*)>& onReply) {
  if (socket_ == nullptr && !Open()) return kNoConversation;
  Conversation conversation{onReply};
  nl_cb_set(callbacks_, NL_CB_VALID, NL_CB_CUSTOM, OnReply, &conversation);
  nl_cb_set(callbacks_, NL_CB_ACK, NL_CB_CUSTOM, OnEnd, &conversation);
  nl_cb_set(callbacks_, NL_CB_FINISH, NL_CB_CUSTOM, OnEnd, &conversation);
  nl_cb_set(callbacks_, NL_CB_DUMP_INTR, NL_CB_CUSTOM, OnDumpInterrupted, nullptr);
  nl_cb_err(callbacks_, NL_CB_CUSTOM, OnError, &conversation);
  // One read of this size takes each kernel buffer whole without peeking at its size first.
  nl_socket_set_msg_buf_size(socket_, kReadBufferBytes);
  if (nl_send_auto(socket_, request) < 0) {
    Discard();
    return kNoConversation;
  }
  while (!conversation.finished) {
    // An error answer stops the read with a negative result too; only a read that ends
    // without the answer's end is a broken conversation.
    if (nl_recvmsgs(socket_, callbacks_) < 0 && !conversation.finished) {
      Discard();
      return kNoConversation;
    }
  }
  return conversation.error;
}

}  // namespace platform::iphelper_host
