// An answer's body on arbitrary bytes, as it arrives in pieces of any size: read in lines it
// gives the lines the whole body gives, up to the first line longer than the limit, which is
// refused however the body arrives; read in chunks it gives the body back byte for byte; and
// the same bytes as a UTF-8 document of the service turned to ANSI.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "inet/body_buffer.h"
#include "platform/inet.h"

namespace {

using platform::inet::BodyBuffer;
using platform::inet::LineTake;

constexpr std::size_t kUnlimited = std::numeric_limits<std::size_t>::max();

struct LineRead {
  std::vector<std::string> lines;
  bool refused = false;
  bool operator==(const LineRead&) const = default;
};

LineRead Lines(std::string_view body, std::size_t piece, std::size_t maxLine) {
  LineRead read;
  BodyBuffer buffer(maxLine);
  std::string line;
  auto take = [&](bool complete) {
    LineTake result;
    while ((result = buffer.TakeLine(line, complete)) == LineTake::Line) {
      if (line.size() > maxLine) std::abort();
      read.lines.push_back(line);
    }
    if (result == LineTake::TooLong) read.refused = true;
  };
  for (std::size_t at = 0; at < body.size() && !read.refused; at += piece) {
    buffer.Append(body.substr(at, piece));
    take(false);
    // What stays buffered is a line not yet whole, which is within the limit (and a "\r").
    if (!read.refused && maxLine != kUnlimited && buffer.Buffered() > maxLine + 1) std::abort();
  }
  if (!read.refused) take(true);
  return read;
}

std::string Chunks(std::string_view body, std::size_t piece, std::size_t limit) {
  std::string read;
  BodyBuffer buffer(platform::inet::kMaxLineBytes);
  std::string chunk;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    buffer.Append(body.substr(at, piece));
    if (buffer.TakeChunk(chunk, limit)) read += chunk;
  }
  while (buffer.TakeChunk(chunk, limit)) read += chunk;
  return read;
}

// Read with a limit, the body gives the lines of the unlimited reading up to the first one
// longer than the limit, and is refused there; the same for every way the body arrives.
void CheckLimited(std::string_view body, const std::vector<std::string>& whole, std::size_t maxLine) {
  const LineRead limited = Lines(body, body.size() + 1, maxLine);
  if (Lines(body, 1, maxLine) != limited || Lines(body, 7, maxLine) != limited) std::abort();
  const std::size_t count = limited.lines.size();
  if (count > whole.size() || !std::equal(limited.lines.begin(), limited.lines.end(), whole.begin())) std::abort();
  const bool longLineNext = count < whole.size() && whole[count].size() > maxLine;
  if (limited.refused != longLineNext || (!limited.refused && count != whole.size())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  const LineRead unlimited = Lines(body, body.size() + 1, kUnlimited);
  const std::vector<std::string>& whole = unlimited.lines;
  if (unlimited.refused || Lines(body, 1, kUnlimited) != unlimited || Lines(body, 5, kUnlimited) != unlimited) {
    std::abort();
  }
  std::size_t bytes = 0;
  for (const std::string& line : whole) {
    if (line.find('\n') != std::string::npos) std::abort();
    bytes += line.size();
  }
  // Only line ends are dropped, so every byte else comes out.
  if (bytes + static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) > body.size() ||
      body.empty() != whole.empty()) {
    std::abort();
  }
  if (Chunks(body, 3, 2) != body || Chunks(body, 1, 64) != body) std::abort();
  CheckLimited(body, whole, 16);
  CheckLimited(body, whole, platform::inet::kMaxLineBytes);

  common::Utf8DocumentToAnsi(body);
  return 0;
}
