/*
 * Writes a report as one line of JSON. Append builds the whole line first, passing texts through
 * JsonString and grouping repeated keys, and takes the lock just for the write, so that concurrent
 * requests do not mix their lines.
 */
#include "record_file.h"

#include <cstdio>
#include <fstream>

#include "platform/ansi.h"

namespace kestro_service {

std::string JsonString(const std::string& gbkText) {
  std::string utf8 = platform::ansi::ToUtf8(gbkText);
  std::string json = "\"";
  for (char c : utf8) {
    // Unsigned, because UTF-8 bytes from 0x80 up could be negative as char and be taken for
    // control characters.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

void RecordFile::Append(const std::string& kind, const std::string& agent, const std::string& target,
                        const std::multimap<std::string, std::string>& params) {
  if (path_.empty()) return;
  std::string line = "{\"kind\":" + JsonString(kind) + ",\"agent\":" + JsonString(agent) +
                     ",\"target\":" + JsonString(target) + ",\"params\":{";
  // upper_bound jumps to the next different key: a=1, a=2, b=3 becomes "a":["1","2"],"b":"3".
  for (auto key = params.begin(); key != params.end(); key = params.upper_bound(key->first)) {
    if (key != params.begin()) line += ',';
    line += JsonString(key->first) + ':';
    auto [first, last] = params.equal_range(key->first);
    if (std::next(first) == last) {
      line += JsonString(first->second);
      continue;
    }
    line += '[';
    for (auto value = first; value != last; ++value) {
      if (value != first) line += ',';
      line += JsonString(value->second);
    }
    line += ']';
  }
  line += "}}\n";
  std::lock_guard lock(mutex_);
  // Declared after the lock, so the file is closed and flushed before the lock is released.
  std::ofstream file(path_, std::ios::binary | std::ios::app);
  file << line;
}

}  // namespace kestro_service
