// How a test bends the service: per path, an answer status in place of the real answer, a
// delay before answering, whether documents go out with their byte-order mark, a body cut
// short, and headers added; and a count, the last request line and the last user agent of every path
// served. Shared by every serving thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace kestro_service {

struct PathSwitches {
  int status = 0;     // 0: the real answer; otherwise answer this status with an error page
  int delayMs = 0;    // wait this long before answering
  bool byteOrderMark = true;
  // -1: the whole answer; otherwise the connection is dropped after this many bytes of a
  // body whose announced length is the whole one.
  int cutAfter = -1;
  // Headers added to the answer: this many "X-Filler-<n>" headers, each with a value of
  // fillerBytes bytes.
  int fillerLines = 0;
  int fillerBytes = 0;
};

class Switches {
 public:
  PathSwitches For(const std::string& path) const;
  void Set(const std::string& path, const PathSwitches& switches);
  void Reset();

  // Counts a request on `path` and remembers its request target (path and raw query) and
  // its user agent.
  void Note(const std::string& path, const std::string& target, const std::string& agent);
  int Count(const std::string& path) const;
  std::string LastTarget(const std::string& path) const;
  std::string LastAgent(const std::string& path) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, PathSwitches> paths_;
  std::map<std::string, int> counts_;
  std::map<std::string, std::string> lastTargets_;
  std::map<std::string, std::string> lastAgents_;
};

}  // namespace kestro_service
