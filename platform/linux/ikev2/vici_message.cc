/*
 * Turns message trees into element streams and back, and puts the packet type and name in front of
 * them. ViciWriter appends elements as it is called and tracks the open sections and lists on a
 * stack; a mistake clears a flag that is never set again, so callers check ok() once at the end.
 * ParseViciMessage walks a stream with Reader and gives up at the first element that does not fit.
 * The packet functions treat the message as opaque bytes.
 */
#include "ikev2/vici_message.h"

namespace platform::ikev2 {
namespace {

// The first byte of each element on the wire, so the numbers are fixed by the protocol.
enum Element : std::uint8_t {
  kSectionStart = 1,
  kSectionEnd = 2,
  kKeyValue = 3,
  kListStart = 4,
  kListItem = 5,
  kListEnd = 6,
};

// charon's own messages nest a few levels (connection, child, local/remote); a stream that
// goes much deeper is not one of them.
constexpr std::size_t kMaxDepth = 16;

// Shared by the packet builder and parser, so both agree on whether a name's length byte follows
// the type.
bool HasNamedBody(ViciPacketType type) {
  return type == ViciPacketType::CommandRequest || type == ViciPacketType::EventRegister ||
         type == ViciPacketType::EventUnregister || type == ViciPacketType::Event;
}

// Reads the protocol's length-prefixed fields from a stream, failing once past its end.
class Reader {
 public:
  // Keeps only a view, so the bytes must outlive the reader; the strings it returns are copies.
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool empty() const { return rest_.empty(); }

  std::optional<std::uint8_t> Byte() {
    if (rest_.empty()) return std::nullopt;
    auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }

  std::optional<std::string> Name() {
    auto length = Byte();
    if (!length) return std::nullopt;
    return Take(*length);
  }

  std::optional<std::string> Data() {
    auto high = Byte();
    auto low = Byte();
    if (!high || !low) return std::nullopt;
    // Big-endian: the length bytes 01 02 ask for 258 bytes.
    return Take(static_cast<std::size_t>(*high) << 8 | *low);
  }

 private:
  std::optional<std::string> Take(std::size_t length) {
    // remove_prefix past the end is undefined, so the length is checked first. A length of zero is
    // valid and gives an empty string.
    if (length > rest_.size()) return std::nullopt;
    std::string taken(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return taken;
  }

  std::string_view rest_;
};

}  // namespace

void ViciWriter::Name(std::string_view name) {
  // A refused name adds nothing after the element byte already written, so bytes() is usable only
  // while ok() holds.
  if (name.empty() || name.size() > kMaxViciName) {
    ok_ = false;
    return;
  }
  bytes_ += static_cast<char>(name.size());
  bytes_ += name;
}

void ViciWriter::Data(std::string_view value) {
  if (value.size() > kMaxViciValue) {
    ok_ = false;
    return;
  }
  // High byte first: 300 bytes are announced as 01 2C. Unlike a name, a value may be empty.
  bytes_ += static_cast<char>(value.size() >> 8);
  bytes_ += static_cast<char>(value.size() & 0xFF);
  bytes_ += value;
}

ViciWriter& ViciWriter::Value(std::string_view key, std::string_view value) {
  // A list may hold only items, so a key/value pair directly inside one spoils the message.
  if (!depth_.empty() && depth_.back()) ok_ = false;
  bytes_ += static_cast<char>(kKeyValue);
  Name(key);
  Data(value);
  return *this;
}

ViciWriter& ViciWriter::BeginSection(std::string_view name) {
  if (!depth_.empty() && depth_.back()) ok_ = false;
  bytes_ += static_cast<char>(kSectionStart);
  Name(name);
  depth_.push_back(false);
  return *this;
}

ViciWriter& ViciWriter::EndSection() {
  // Returns early because an empty stack has no back() to read, and a list must not be closed as a
  // section.
  if (depth_.empty() || depth_.back()) {
    ok_ = false;
    return *this;
  }
  depth_.pop_back();
  bytes_ += static_cast<char>(kSectionEnd);
  return *this;
}

ViciWriter& ViciWriter::BeginList(std::string_view name) {
  if (!depth_.empty() && depth_.back()) ok_ = false;
  bytes_ += static_cast<char>(kListStart);
  Name(name);
  depth_.push_back(true);
  return *this;
}

ViciWriter& ViciWriter::Item(std::string_view value) {
  if (depth_.empty() || !depth_.back()) ok_ = false;
  bytes_ += static_cast<char>(kListItem);
  Data(value);
  return *this;
}

ViciWriter& ViciWriter::EndList() {
  if (depth_.empty() || !depth_.back()) {
    ok_ = false;
    return *this;
  }
  depth_.pop_back();
  bytes_ += static_cast<char>(kListEnd);
  return *this;
}

// An empty vector encodes as a list's start and end with nothing between.
ViciWriter& ViciWriter::List(std::string_view name, const std::vector<std::string>& items) {
  BeginList(name);
  for (const std::string& item : items) Item(item);
  return EndList();
}

std::string ViciSection::Get(const std::string& key) const {
  auto found = values.find(key);
  return found == values.end() ? std::string() : found->second;
}

// Keeps the path of open sections in `open`, with the root at the bottom, and the open list, if
// any, in `list`. The pointers stay valid because std::map does not move its elements on
// insertion. For example, 03 01 'a' 00 01 'b' yields values["a"] = "b"; an empty stream yields an
// empty root.
std::optional<ViciSection> ParseViciMessage(std::string_view bytes) {
  Reader reader(bytes);
  ViciSection root;
  std::vector<ViciSection*> open{&root};
  std::vector<std::string>* list = nullptr;
  while (!reader.empty()) {
    auto element = reader.Byte();
    switch (*element) {
      case kSectionStart: {
        auto name = reader.Name();
        // The root counts in open.size(), so 16 nested sections are accepted and a 17th is
        // refused.
        if (!name || list != nullptr || open.size() > kMaxDepth) return std::nullopt;
        // A repeated section name reopens the earlier section and merges into it; likewise a
        // repeated list gains items, while a repeated key replaces its value.
        open.push_back(&open.back()->sections[*name]);
        break;
      }
      case kSectionEnd:
        // The root has no end element of its own, so it is never popped.
        if (list != nullptr || open.size() == 1) return std::nullopt;
        open.pop_back();
        break;
      case kKeyValue: {
        auto name = reader.Name();
        auto value = name ? reader.Data() : std::nullopt;
        if (!value || list != nullptr) return std::nullopt;
        open.back()->values[*name] = std::move(*value);
        break;
      }
      case kListStart: {
        auto name = reader.Name();
        if (!name || list != nullptr) return std::nullopt;
        list = &open.back()->lists[*name];
        break;
      }
      case kListItem: {
        auto value = reader.Data();
        if (!value || list == nullptr) return std::nullopt;
        list->push_back(std::move(*value));
        break;
      }
      case kListEnd:
        if (list == nullptr) return std::nullopt;
        list = nullptr;
        break;
      default:
        return std::nullopt;
    }
  }
  if (list != nullptr || open.size() != 1) return std::nullopt;
  return root;
}

std::string ViciPacketBody(ViciPacketType type, std::string_view name, std::string_view message) {
  std::string body(1, static_cast<char>(type));
  if (HasNamedBody(type)) {
    // The length byte and the copy below are cut alike, so they always agree: a 300-byte name is
    // sent as 255 and its first 255 bytes.
    body += static_cast<char>(name.size() > kMaxViciName ? kMaxViciName : name.size());
    body += name.substr(0, kMaxViciName);
  }
  body += message;
  return body;
}

std::optional<ViciPacket> ParseViciPacketBody(std::string_view body) {
  Reader reader(body);
  auto type = reader.Byte();
  if (!type || *type > static_cast<std::uint8_t>(ViciPacketType::Event)) return std::nullopt;
  ViciPacket packet;
  packet.type = static_cast<ViciPacketType>(*type);
  // Offset where the message starts: 1 for the type, then the name with its length byte. With the
  // name "abc" that is 1 + 1 + 3 = 5.
  std::size_t used = 1;
  if (HasNamedBody(packet.type)) {
    auto name = reader.Name();
    if (!name) return std::nullopt;
    used += 1 + name->size();
    packet.name = std::move(*name);
  }
  packet.message = std::string(body.substr(used));
  return packet;
}

}  // namespace platform::ikev2
