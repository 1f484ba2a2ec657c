/*
 * Exchanges packets over a stream socket, each framed as a 4-byte big-endian length and a body.
 * Send adds the length and Receive strips it, reading through ReadExactly, which waits on the
 * socket and the abort descriptor together. Register, Command and NextEvent call Receive in a loop
 * until the packet they want arrives; what comes in before it is dropped, or handed to Command's
 * handler if it is an event.
 */
#include "ikev2/vici_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_io.h"

namespace platform::ikev2 {
namespace {

// charon's answers are small; a longer packet means a broken stream, not a bigger answer.
constexpr std::uint32_t kMaxPacket = 512 * 1024;

}  // namespace

std::unique_ptr<ViciClient> ViciClient::Connect(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte of sun_path stays free for the terminating zero, which the zeroed `address` supplies:
  // with Linux's 108 bytes the longest path accepted is 107.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return nullptr;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<ViciClient>(new ViciClient(fd));
}

std::unique_ptr<ViciClient> ViciClient::Adopt(int fd) {
  return fd < 0 ? nullptr : std::unique_ptr<ViciClient>(new ViciClient(fd));
}

// Needs no check, because Connect and Adopt never build a client around a negative descriptor.
ViciClient::~ViciClient() { ::close(fd_); }

ViciClient::Result ViciClient::Send(const std::string& body) {
  std::uint32_t length = static_cast<std::uint32_t>(body.size());
  // High byte first: a body of 258 bytes goes out behind 00 00 01 02.
  std::string packet{static_cast<char>(length >> 24), static_cast<char>(length >> 16),
                     static_cast<char>(length >> 8), static_cast<char>(length)};
  packet += body;
  return linux_host::WriteAll(fd_, packet) ? Result::Ok : Result::Failed;
}

ViciClient::Result ViciClient::ReadExactly(char* buffer, std::size_t length) {
  while (length > 0) {
    pollfd waits[2] = {{fd_, POLLIN, 0}, {abort_, POLLIN, 0}};
    int ready = ::poll(waits, abort_ >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return Result::Failed;
    // Tested before the read, so an abort wins even when packet bytes are waiting too.
    if (abort_ >= 0 && (waits[1].revents & POLLIN) != 0) return Result::Aborted;
    // May return fewer bytes than asked for, hence the loop. The socket's own revents are not
    // looked at: a closed or broken connection shows here as 0 or -1.
    ssize_t got = ::read(fd_, buffer, length);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return Result::Failed;
    buffer += got;
    length -= static_cast<std::size_t>(got);
  }
  return Result::Ok;
}

ViciClient::Result ViciClient::Receive(ViciPacket& packet) {
  unsigned char header[4];
  if (Result result = ReadExactly(reinterpret_cast<char*>(header), sizeof header); result != Result::Ok) {
    return result;
  }
  std::uint32_t length = static_cast<std::uint32_t>(header[0]) << 24 | static_cast<std::uint32_t>(header[1]) << 16 |
                         static_cast<std::uint32_t>(header[2]) << 8 | header[3];
  // Checked before the buffer is allocated, since a garbled length could ask for almost 4 GiB.
  // Zero is refused because a body holds at least its type byte.
  if (length == 0 || length > kMaxPacket) return Result::Failed;
  std::string body(length, '\0');
  if (Result result = ReadExactly(body.data(), length); result != Result::Ok) return result;
  auto parsed = ParseViciPacketBody(body);
  if (!parsed) return Result::Failed;
  packet = std::move(*parsed);
  return Result::Ok;
}

ViciClient::Result ViciClient::Register(const std::string& event) {
  if (Result sent = Send(ViciPacketBody(ViciPacketType::EventRegister, event, {})); sent != Result::Ok) {
    return sent;
  }
  for (;;) {
    ViciPacket packet;
    if (Result result = Receive(packet); result != Result::Ok) return result;
    if (packet.type == ViciPacketType::EventConfirm) return Result::Ok;
    if (packet.type == ViciPacketType::EventUnknown) return Result::Failed;
    // An event of an earlier registration may come first; it is not what was asked.
  }
}

ViciClient::Result ViciClient::Command(const std::string& command, const ViciWriter& message,
                                       ViciSection& response, const EventHandler& onEvent) {
  // Refused before a byte is sent, so the connection stays in step for the next command.
  if (!message.ok()) return Result::Failed;
  if (Result sent = Send(ViciPacketBody(ViciPacketType::CommandRequest, command, message.bytes()));
      sent != Result::Ok) {
    return sent;
  }
  for (;;) {
    ViciPacket packet;
    if (Result result = Receive(packet); result != Result::Ok) return result;
    if (packet.type == ViciPacketType::CommandUnknown) return Result::Failed;
    auto parsed = ParseViciMessage(packet.message);
    if (!parsed) return Result::Failed;
    if (packet.type == ViciPacketType::CommandResponse) {
      response = std::move(*parsed);
      return Result::Ok;
    }
    // The handler runs inside this loop, on the caller's thread; if it read from this client it
    // could take the response awaited here. Calling an empty handler would throw, so without one
    // events are dropped.
    if (packet.type == ViciPacketType::Event && onEvent) onEvent(packet.name, *parsed);
  }
}

ViciClient::Result ViciClient::NextEvent(std::string& name, ViciSection& event) {
  for (;;) {
    ViciPacket packet;
    if (Result result = Receive(packet); result != Result::Ok) return result;
    if (packet.type != ViciPacketType::Event) continue;
    auto parsed = ParseViciMessage(packet.message);
    if (!parsed) return Result::Failed;
    // Both outputs are set only after the message has parsed, so a failure leaves them as they
    // were.
    name = std::move(packet.name);
    event = std::move(*parsed);
    return Result::Ok;
  }
}

}  // namespace platform::ikev2
