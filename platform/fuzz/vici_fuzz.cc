// What a hostile or broken charon may send: packet bodies, the element streams they carry,
// and a whole stream of length-framed packets read by the VICI client over a socket pair.
// A message that decodes keeps the protocol's bounds and decodes the same once re-encoded.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ikev2/vici_client.h"
#include "ikev2/vici_message.h"

namespace {

using platform::ikev2::ViciSection;
using platform::ikev2::ViciWriter;

// charon's messages nest a few levels; the reader refuses deeper ones.
constexpr int kMaxLevels = 17;

void Encode(const ViciSection& section, ViciWriter& writer) {
  for (const auto& [key, value] : section.values) writer.Value(key, value);
  for (const auto& [name, items] : section.lists) writer.List(name, items);
  for (const auto& [name, inner] : section.sections) {
    writer.BeginSection(name);
    Encode(inner, writer);
    writer.EndSection();
  }
}

bool Same(const ViciSection& a, const ViciSection& b) {
  if (a.values != b.values || a.lists != b.lists || a.sections.size() != b.sections.size()) return false;
  for (auto left = a.sections.begin(), right = b.sections.begin(); left != a.sections.end(); ++left, ++right) {
    if (left->first != right->first || !Same(left->second, right->second)) return false;
  }
  return true;
}

int Levels(const ViciSection& section) {
  int deepest = 0;
  for (const auto& entry : section.sections) deepest = std::max(deepest, Levels(entry.second));
  return deepest + 1;
}

void CheckMessage(std::string_view bytes) {
  auto message = platform::ikev2::ParseViciMessage(bytes);
  if (!message) return;
  if (Levels(*message) > kMaxLevels) std::abort();
  ViciWriter writer;
  Encode(*message, writer);
  if (!writer.ok()) return;  // empty names decode but are never sent
  auto again = platform::ikev2::ParseViciMessage(writer.bytes());
  if (!again || !Same(*again, *message)) std::abort();
}

// The client reads `stream` as the charon end of a socket pair sent it, then the end closed.
void ReadStream(std::string_view stream, bool asCommand) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  auto client = platform::ikev2::ViciClient::Adopt(ends[0]);
  for (std::size_t at = 0; at < stream.size();) {
    ssize_t sent = ::write(ends[1], stream.data() + at, stream.size() - at);
    if (sent <= 0) std::abort();
    at += static_cast<std::size_t>(sent);
  }
  ::shutdown(ends[1], SHUT_WR);
  using Result = platform::ikev2::ViciClient::Result;
  // Each answer takes at least a header's bytes, so the loops end with the stream.
  if (asCommand) {
    ViciSection response;
    while (client->Command("list-sas", ViciWriter(), response, [](const std::string&, const ViciSection&) {}) ==
           Result::Ok) {
    }
  } else {
    std::string name;
    ViciSection event;
    while (client->NextEvent(name, event) == Result::Ok) {
      if (name.size() > platform::ikev2::kMaxViciName) std::abort();
    }
  }
  ::close(ends[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A socket pair holds this much unread; beyond it the writer would wait for a reader.
  if (size > 64 * 1024) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckMessage(bytes);
  if (auto packet = platform::ikev2::ParseViciPacketBody(bytes)) {
    if (platform::ikev2::ViciPacketBody(packet->type, packet->name, packet->message) != bytes) std::abort();
    CheckMessage(packet->message);
  }
  ReadStream(bytes, false);
  ReadStream(bytes, true);
  return 0;
}
