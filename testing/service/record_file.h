// The reports the service receives (result reports, uninstall feedback), one JSON object a
// line, appended and flushed as each arrives. Query values arrive as GBK bytes and are
// recorded as UTF-8; the raw request target is kept beside them.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace kestro_service {

class RecordFile {
 public:
  explicit RecordFile(std::string path) : path_(std::move(path)) {}

  // Appends {"kind":KIND,"agent":...,"target":...,"params":{KEY:VALUE or [VALUES...]}}.
  // Does nothing when the service was started without a record file.
  void Append(const std::string& kind, const std::string& agent, const std::string& target,
              const std::multimap<std::string, std::string>& params);

 private:
  std::mutex mutex_;
  std::string path_;
};

// `text` (GBK bytes) as a JSON string of UTF-8 text.
std::string JsonString(const std::string& gbkText);

}  // namespace kestro_service
