// A client of charon's VICI socket: commands with their responses, event registrations and
// the events that follow. Blocking; every wait also ends when an "abort" descriptor turns
// readable (the dialer's hang-up signal), so no wait outlives a hang-up. One thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ikev2/vici_message.h"

namespace platform::ikev2 {

class ViciClient {
 public:
  enum class Result { Ok, Aborted, Failed };
  using EventHandler = std::function<void(const std::string& name, const ViciSection& event)>;

  // Connects to the UNIX socket at the host path; nothing when no charon listens there.
  static std::unique_ptr<ViciClient> Connect(const std::string& socketPath);
  // Takes over a connected stream socket (one end of a socket pair, for a charon played by
  // the caller).
  static std::unique_ptr<ViciClient> Adopt(int fd);

  ~ViciClient();
  ViciClient(const ViciClient&) = delete;
  ViciClient& operator=(const ViciClient&) = delete;

  // The descriptor whose readability ends every wait with Aborted; -1 for none.
  void SetAbort(int fd) { abort_ = fd; }

  // Asks for the named event's packets on this connection. Failed when charon refuses.
  Result Register(const std::string& event);

  // Sends a command and waits for its response; the events registered on this connection
  // that arrive first go to `onEvent`. Failed when charon does not know the command, the
  // connection breaks or a packet is malformed.
  Result Command(const std::string& command, const ViciWriter& message, ViciSection& response,
                 const EventHandler& onEvent = {});

  // Waits for the next event registered on this connection.
  Result NextEvent(std::string& name, ViciSection& event);

 private:
  explicit ViciClient(int fd) : fd_(fd) {}
  Result Send(const std::string& body);
  Result Receive(ViciPacket& packet);
  Result ReadExactly(char* buffer, std::size_t length);

  int fd_;
  int abort_ = -1;
};

}  // namespace platform::ikev2
