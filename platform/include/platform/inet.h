// Plain-HTTP GET requests to the service, in the manner the system's request code expects:
// a request is opened with a user agent, answers with a status code, and its body is read in
// chunks or in lines.
//
// - Proxies: the host's own proxy settings: on Linux those of the environment (http_proxy,
//   no_proxy, ...), read the way curl reads them; on Windows the system's Internet settings.
// - Time-outs are fixed for every request, as the platform defaults the system relies on (no
//   request sets its own): 60 s to connect, and a transfer that receives nothing for 30 s
//   (waiting for the answer, or within its body) fails as a transport error.
// - Redirects are followed (plain HTTP only, at most 10), as the system's platform does.
// - No cache: every request reaches the server. The system removes a URL's cached copy before
//   some fetches; here there is nothing to remove, so no call does that.
// - Texts are ANSI; URLs are sent as their bytes (callers percent-encode query values).
// Thread safety: any thread may open requests; one Request is used by one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::inet {

inline constexpr long kConnectTimeoutMs = 60000;
inline constexpr long kReceiveTimeoutMs = 30000;
inline constexpr long kMaxRedirects = 10;
// An answer's header lines and each of its header blocks are bounded: an answer with a longer
// header line or more header bytes fails to open as a transport error. Lines of the body read
// with ReadLine are bounded too.
inline constexpr std::size_t kMaxHeaderLineBytes = 16 * 1024;   // without the line end
inline constexpr std::size_t kMaxHeaderBlockBytes = 64 * 1024;  // every line of one block
inline constexpr std::size_t kMaxLineBytes = 256 * 1024;        // a body line, without its end

enum class ReadResult {
  Data,    // something was read
  End,     // the body is complete; nothing was read
  Failed,  // a transport error cut the body short; what came before it was delivered
};

// An answered request: the status line and headers have arrived.
class Request {
 public:
  virtual ~Request() = default;

  // The answer's HTTP status code (200, 404, 500, ...).
  virtual int StatusCode() const = 0;

  // Replaces `chunk` with the next bytes of the body, at most `limit` (at least 1) of them.
  virtual ReadResult ReadChunk(std::string& chunk, std::size_t limit) = 0;

  // Replaces `line` with the next line of the body without its line end ("\n" or "\r\n");
  // the last line may lack one. A line longer than kMaxLineBytes fails the body (Failed, now
  // and at every later ReadLine) as soon as that many bytes of it have arrived.
  virtual ReadResult ReadLine(std::string& line) = 0;
};

// Sends a GET for `url` ("http://host[:port]/path?query") with `agent` as its user agent and
// waits for the answer's headers. Null on a transport error (no connection, no answer in
// time, a malformed or non-HTTP URL, and on every request when the host's HTTP library cannot
// be loaded, which happens at the first request, not at the program's start); `error`, when
// given, then holds the reason. An HTTP
// error status (404, 500) is an answer, not a failure. Closing the request (destroying it)
// without reading abandons the rest of the body.
std::unique_ptr<Request> Open(std::string_view agent, std::string_view url, std::string* error = nullptr);

}  // namespace platform::inet
