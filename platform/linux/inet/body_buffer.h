// The part of an answer's body that has arrived and not yet been read, handed out in chunks
// or in lines. Plain data; the transfer appends to it and says when the body is complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::inet {

class BodyBuffer {
 public:
  void Append(std::string_view bytes) { body_.append(bytes); }
  std::size_t Buffered() const { return body_.size() - readOffset_; }

  // Moves up to `limit` (at least 1) buffered bytes into `chunk`; false when none are buffered.
  bool TakeChunk(std::string& chunk, std::size_t limit);

  // Moves the next line into `line`, without its "\n" or "\r\n". A line still open is taken
  // only once `complete` (the body has ended); false when no line can be taken yet, or at
  // the end of the body.
  bool TakeLine(std::string& line, bool complete);

 private:
  void Consume(std::size_t count);

  std::string body_;
  std::size_t readOffset_ = 0;
  std::size_t searched_ = 0;  // where the next search for a line end goes on, so no byte is searched twice
};

}  // namespace platform::inet
