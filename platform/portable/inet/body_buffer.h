// The part of an answer's body that has arrived and not yet been read, handed out in chunks
// or in lines. Plain data; the transfer appends to it and says when the body is complete.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::inet {

// What TakeLine gives.
enum class LineTake {
  Line,     // a line was taken
  Wait,     // no whole line has arrived yet, or the body has ended with nothing left
  TooLong,  // the next line is longer than the limit: the body cannot be read in lines
};

class BodyBuffer {
 public:
  // `maxLine`: the longest line TakeLine gives, in bytes without its line end.
  explicit BodyBuffer(std::size_t maxLine) : maxLine_(maxLine) {}

  void Append(std::string_view bytes) { body_.append(bytes); }
  std::size_t Buffered() const { return body_.size() - readOffset_; }

  // Moves up to `limit` (at least 1) buffered bytes into `chunk`; false when none are buffered.
  bool TakeChunk(std::string& chunk, std::size_t limit);

  // Moves the next line into `line`, without its "\n" or "\r\n". A line still open is taken
  // only once `complete` (the body has ended). A line longer than the limit is refused as
  // soon as that many bytes of it are buffered, so that no more than the limit and one
  // append are ever held for it; it stays refused.
  LineTake TakeLine(std::string& line, bool complete);

 private:
  void Consume(std::size_t count);

  std::size_t maxLine_;
  std::string body_;
  std::size_t readOffset_ = 0;
  std::size_t searched_ = 0;  // where the next search for a line end goes on, so no byte is searched twice
};

}  // namespace platform::inet
