// An answer's body on arbitrary bytes, as it arrives in pieces of any size: read in lines it
// gives the lines the whole body gives, read in chunks it gives the body back byte for byte;
// and the same bytes as a UTF-8 document of the service turned to ANSI.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "inet/body_buffer.h"

namespace {

using platform::inet::BodyBuffer;

std::vector<std::string> Lines(std::string_view body, std::size_t piece) {
  std::vector<std::string> lines;
  BodyBuffer buffer;
  std::string line;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    buffer.Append(body.substr(at, piece));
    while (buffer.TakeLine(line, false)) lines.push_back(line);
  }
  while (buffer.TakeLine(line, true)) lines.push_back(line);
  return lines;
}

std::string Chunks(std::string_view body, std::size_t piece, std::size_t limit) {
  std::string read;
  BodyBuffer buffer;
  std::string chunk;
  for (std::size_t at = 0; at < body.size(); at += piece) {
    buffer.Append(body.substr(at, piece));
    if (buffer.TakeChunk(chunk, limit)) read += chunk;
  }
  while (buffer.TakeChunk(chunk, limit)) read += chunk;
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> whole = Lines(body, body.size() + 1);
  if (Lines(body, 1) != whole || Lines(body, 5) != whole) std::abort();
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

  common::Utf8DocumentToAnsi(body);
  return 0;
}
