// The client's three ways of talking to the service (plain HTTP GET); pages opened in the
// browser are core/address_box.h's. Every call opens and closes its own request, so any
// thread may call any of them at any time; none reports a failure to the user, each caller
// decides.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace service {

// Fetches `url` with the agent "RookIE/1.0" and writes the body byte for byte to `path`
// (ANSI), created or cut to zero first. The status is not examined: an error page is saved
// like any other answer. No file when the request or the file cannot be opened; a transfer
// cut short leaves the part received.
void DownloadToFile(std::string_view url, std::string_view path);

struct FetchOptions {
  // Keep the answer only when its status is 200 (any other gives an empty text).
  bool statusMustBe200 = false;
  // Rebuild the text line by line with "\r\n" after each line, then drop trailing white
  // space; otherwise the body is taken as received, line ends kept.
  bool joinLinesWithCrLf = false;
  // The answer is a UTF-8 document: trim, convert to ANSI, drop the first character (its
  // byte-order mark).
  bool utf8ToAnsi = false;
  // When no answer comes (a transport error), wait 2000 ms of the scaled clock and try once
  // more.
  bool retryOnceAfter2s = false;
};

// Fetches `url` with the user agent `agent` and returns its text as the options shape it.
// Nothing when no answer came (a transport error, also on the retry, or a body cut short);
// an answer refused by statusMustBe200 is an empty text.
std::optional<std::string> FetchText(std::string_view agent, std::string_view url, const FetchOptions& options);

// Sends the request and closes it without reading the answer; failures are ignored.
void FireAndForget(std::string_view agent, std::string_view url);

}  // namespace service
