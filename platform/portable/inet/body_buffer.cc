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

LineTake BodyBuffer::TakeLine(std::string& line, bool complete) {
  line.clear();
  std::size_t end = body_.find('\n', std::max(searched_, readOffset_));
  if (end == std::string::npos) searched_ = body_.size();
  const std::size_t stop = end == std::string::npos ? body_.size() : end;
  // The line's length without a "\r" that may turn out to end it.
  std::size_t length = stop - readOffset_;
  if (length > 0 && body_[stop - 1] == '\r') --length;
  if (length > maxLine_) return LineTake::TooLong;
  if (end == std::string::npos && (!complete || Buffered() == 0)) return LineTake::Wait;
  line.assign(body_, readOffset_, length);
  Consume(std::min(stop + 1, body_.size()) - readOffset_);
  return LineTake::Line;
}

void BodyBuffer::Consume(std::size_t count) {
  readOffset_ += count;
  if (readOffset_ == body_.size()) {
    body_.clear();
    readOffset_ = 0;
    searched_ = 0;
  }
}

}  // namespace platform::inet
