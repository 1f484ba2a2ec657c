// Messages of charon's VICI protocol: a tree of sections, key/value pairs and lists, encoded
// as the protocol's element stream, and the packets that carry them. Plain data; no I/O.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ikev2 {

// Names are at most 255 bytes, values at most 65535 (the protocol's length fields); a
// longer one makes the message unusable (ViciWriter::ok() turns false).
inline constexpr std::size_t kMaxViciName = 255;
inline constexpr std::size_t kMaxViciValue = 65535;

// Builds the element stream of one message. Sections and lists must be closed in order.
class ViciWriter {
 public:
  ViciWriter& Value(std::string_view key, std::string_view value);
  ViciWriter& BeginSection(std::string_view name);
  ViciWriter& EndSection();
  ViciWriter& BeginList(std::string_view name);
  ViciWriter& Item(std::string_view value);
  ViciWriter& EndList();
  // A list of one or more items in one call.
  ViciWriter& List(std::string_view name, const std::vector<std::string>& items);

  // False once a name or value was too long or sections and lists were not kept in order.
  bool ok() const { return ok_ && depth_.empty(); }
  const std::string& bytes() const { return bytes_; }

 private:
  void Name(std::string_view name);
  void Data(std::string_view value);

  std::string bytes_;
  std::vector<bool> depth_;  // true for an open list, false for an open section
  bool ok_ = true;
};

// A decoded message: values, lists and subsections by name.
struct ViciSection {
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<std::string>> lists;
  std::map<std::string, ViciSection> sections;

  // The value of `key`, or empty.
  std::string Get(const std::string& key) const;
};

// Decodes an element stream; nothing when it is malformed (a length past the end, an element
// out of place, unbalanced sections) or nests deeper than the protocol's messages do.
std::optional<ViciSection> ParseViciMessage(std::string_view bytes);

enum class ViciPacketType : std::uint8_t {
  CommandRequest = 0,
  CommandResponse = 1,
  CommandUnknown = 2,
  EventRegister = 3,
  EventUnregister = 4,
  EventConfirm = 5,
  EventUnknown = 6,
  Event = 7,
};

// A packet's body as it travels after its 4-byte length: the type, the name for the types
// that carry one (command requests, event registrations and events), then the message.
std::string ViciPacketBody(ViciPacketType type, std::string_view name, std::string_view message);

struct ViciPacket {
  ViciPacketType type = ViciPacketType::CommandResponse;
  std::string name;     // for named types
  std::string message;  // the element stream
};

// Splits a received body; nothing for an unknown type or a name past the end.
std::optional<ViciPacket> ParseViciPacketBody(std::string_view body);

}  // namespace platform::ikev2
