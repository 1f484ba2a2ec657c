/*
 * Hands out buffered bytes by advancing a read offset, so the string is emptied only once
 * everything in it has been read.
 */
#include "inet/body_buffer.h"

#include <algorithm>

namespace platform::inet {

bool BodyBuffer::TakeChunk(std::string& chunk, std::size_t limit) {
  chunk.clear();
  if (Buffered() == 0) return false;
  std::size_t count = std::min(std::max<std::size_t>(limit, 1), Buffered());
  chunk.assign(body_, readOffset_, count);
  Consume(count);
  return true;
}

bool BodyBuffer::TakeLine(std::string& line, bool complete) {
  line.clear();
  std::size_t end = body_.find('\n', std::max(searched_, readOffset_));
  if (end == std::string::npos) {
    searched_ = body_.size();
    if (!complete || Buffered() == 0) return false;
    end = body_.size();
  }
  line.assign(body_, readOffset_, end - readOffset_);
  // An unterminated last line has no newline to skip; unclamped, the offset would pass the end.
  Consume(std::min(end + 1, body_.size()) - readOffset_);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void BodyBuffer::Consume(std::size_t count) {
  readOffset_ += count;
  if (readOffset_ == body_.size()) {
    body_.clear();
    readOffset_ = 0;
    // Left at its old value, it could hide line ends in bytes appended next.
    searched_ = 0;
  }
}

}  // namespace platform::inet
