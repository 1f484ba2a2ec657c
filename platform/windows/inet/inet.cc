#include "platform/inet.h"

#include "inet/body_buffer.h"
#include "win32.h"

#include <wininet.h>

#include <string>

namespace platform::inet {
namespace {

// What one InternetReadFile asks for when the reader needs more of the body.
constexpr DWORD kReadPieceBytes = 16 * 1024;

// Every request reaches the server and leaves nothing in the cache; redirects are followed
// here, not by WinINet, so that each hop is checked to be plain HTTP and counted.
constexpr DWORD kOpenFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_UI;

// WinINet as the first request finds it: loaded then, not at the program's start, where its
// load competed with the first window's frame. Every entry is found or the library is of no
// use, and a request fails as a transport error.
struct WinInet {
  decltype(&::InternetOpenA) open = nullptr;
  decltype(&::InternetSetOptionA) setOption = nullptr;
  decltype(&::InternetOpenUrlA) openUrl = nullptr;
  decltype(&::InternetReadFile) readFile = nullptr;
  decltype(&::InternetCloseHandle) closeHandle = nullptr;
  decltype(&::InternetCrackUrlA) crackUrl = nullptr;
  decltype(&::InternetCombineUrlA) combineUrl = nullptr;
  decltype(&::HttpQueryInfoA) queryInfo = nullptr;
  HMODULE module = nullptr;
};

// The library's entries; null when it cannot be loaded or lacks one. Loaded once.
const WinInet* Library() {
  static const WinInet* const library = []() -> const WinInet* {
    static WinInet found;
    found.module = ::LoadLibraryA("wininet.dll");
    if (found.module == nullptr) return nullptr;
    win32::FindEntry(found.module, "InternetOpenA", found.open);
    win32::FindEntry(found.module, "InternetSetOptionA", found.setOption);
    win32::FindEntry(found.module, "InternetOpenUrlA", found.openUrl);
    win32::FindEntry(found.module, "InternetReadFile", found.readFile);
    win32::FindEntry(found.module, "InternetCloseHandle", found.closeHandle);
    win32::FindEntry(found.module, "InternetCrackUrlA", found.crackUrl);
    win32::FindEntry(found.module, "InternetCombineUrlA", found.combineUrl);
    win32::FindEntry(found.module, "HttpQueryInfoA", found.queryInfo);
    const bool complete = found.open && found.setOption && found.openUrl && found.readFile && found.closeHandle &&
                          found.crackUrl && found.combineUrl && found.queryInfo;
    return complete ? &found : nullptr;
  }();
  return library;
}

// The library a handle exists for: only requests that found it make handles.
const WinInet& Loaded() { return *Library(); }

struct HandleCloser {
  void operator()(HINTERNET handle) const { Loaded().closeHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The reason of the last WinINet failure, with the system's text for it where it has one.
std::string LastError(std::string_view what) {
  const DWORD code = GetLastError();
  std::string text = std::string(what) + " (error " + std::to_string(code) + ")";
  char message[512] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      Loaded().module, code, 0, message, sizeof message, nullptr);
  std::string_view said(message, length);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) said.remove_suffix(1);
  if (!said.empty()) text += ": " + std::string(said);
  return text;
}

bool IsPlainHttp(const std::string& url) {
  if (url.find('\0') != std::string::npos) return false;
  URL_COMPONENTSA parts = {};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = 1;
  parts.dwHostNameLength = 1;
  return Loaded().crackUrl(url.c_str(), 0, 0, &parts) && parts.nScheme == INTERNET_SCHEME_HTTP &&
         parts.dwHostNameLength > 0;
}

// A header of the answer as text; empty when it has none. `query` is an HTTP_QUERY_* number.
std::string QueryText(HINTERNET request, DWORD query) {
  DWORD size = 0;
  if (Loaded().queryInfo(request, query, nullptr, &size, nullptr) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return {};
  }
  std::string text(size, '\0');
  if (!Loaded().queryInfo(request, query, text.data(), &size, nullptr)) return {};
  text.resize(size);
  return text;
}

// A numeric header of the answer (the status code, the content length); -1 when it has none.
long long QueryNumber(HINTERNET request, DWORD query) {
  const std::string text = QueryText(request, query);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 18) return -1;
  return std::stoll(text);
}

// WinINet holds the whole header block by the time it answers: the bounds are checked on
// what it holds, line by line as received (the status line included, each with its end).
bool HeadersWithinBounds(HINTERNET request) {
  const std::string block = QueryText(request, HTTP_QUERY_RAW_HEADERS_CRLF);
  if (block.size() > kMaxHeaderBlockBytes) return false;
  for (std::size_t at = 0; at < block.size();) {
    std::size_t end = block.find("\r\n", at);
    if (end == std::string::npos) end = block.size();
    if (end - at > kMaxHeaderLineBytes) return false;
    at = end + 2;
  }
  return true;
}

// `location` read against `base`, as the browser reads a redirect's target.
std::string CombineUrl(const std::string& base, const std::string& location) {
  std::string combined(INTERNET_MAX_URL_LENGTH, '\0');
  for (int tries = 0; tries < 2; ++tries) {
    DWORD size = static_cast<DWORD>(combined.size());
    if (Loaded().combineUrl(base.c_str(), location.c_str(), combined.data(), &size, ICU_NO_ENCODE)) {
      combined.resize(size);
      return combined;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    combined.assign(size + 1, '\0');
  }
  return {};
}

class WinInetRequest final : public Request {
 public:
  // Opens the session and the request and follows redirects until the final answer's
  // headers are in. False on a transport error, with its reason in `error`.
  bool Start(const std::string& agent, const std::string& url, std::string& error) {
    if (agent.find('\0') != std::string::npos) {
      error = "the user agent holds a zero byte";
      return false;
    }
    if (Library() == nullptr) {
      error = "cannot load wininet.dll";
      return false;
    }
    // The system's own proxy settings, as every program of the system uses them.
    session_.reset(Loaded().open(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (session_ == nullptr) {
      error = LastError("cannot open an internet session");
      return false;
    }
    for (auto [option, value] : {std::pair{INTERNET_OPTION_CONNECT_TIMEOUT, kConnectTimeoutMs},
                                 std::pair{INTERNET_OPTION_SEND_TIMEOUT, kReceiveTimeoutMs},
                                 std::pair{INTERNET_OPTION_RECEIVE_TIMEOUT, kReceiveTimeoutMs}}) {
      DWORD ms = static_cast<DWORD>(value);
      if (!Loaded().setOption(session_.get(), option, &ms, sizeof ms)) {
        error = LastError("cannot set the time-outs");
        return false;
      }
    }
    std::string current = url;
    for (long redirects = 0;; ++redirects) {
      if (!IsPlainHttp(current)) {
        error = "not a plain-HTTP URL: " + current;
        return false;
      }
      request_.reset();  // a redirect's answer is done with before its target is asked
      request_.reset(Loaded().openUrl(session_.get(), current.c_str(), nullptr, 0, kOpenFlags, 1));
      if (request_ == nullptr) {
        error = LastError("no answer from " + current);
        return false;
      }
      if (!HeadersWithinBounds(request_.get())) {
        error = "the answer's headers exceed the limits (" + std::to_string(kMaxHeaderLineBytes) +
                " bytes a line, " + std::to_string(kMaxHeaderBlockBytes) + " in all)";
        return false;
      }
      status_ = static_cast<int>(QueryNumber(request_.get(), HTTP_QUERY_STATUS_CODE));
      if (status_ < 100) {
        error = "the answer has no status code";
        return false;
      }
      const std::string location = status_ >= 300 && status_ < 400 ? QueryText(request_.get(), HTTP_QUERY_LOCATION)
                                                                    : std::string();
      if (location.empty()) break;
      if (redirects == kMaxRedirects) {
        error = "more than " + std::to_string(kMaxRedirects) + " redirects";
        return false;
      }
      current = CombineUrl(current, location);
    }
    contentLength_ = QueryNumber(request_.get(), HTTP_QUERY_CONTENT_LENGTH);
    return true;
  }

  int StatusCode() const override { return status_; }

  ReadResult ReadChunk(std::string& chunk, std::size_t limit) override {
    if (body_.Buffered() == 0 && !finished_) Fill();
    return body_.TakeChunk(chunk, limit) ? ReadResult::Data : EndOfBody();
  }

  ReadResult ReadLine(std::string& line) override {
    for (;;) {
      switch (body_.TakeLine(line, finished_)) {
        case LineTake::Line:
          return ReadResult::Data;
        case LineTake::TooLong:
          // The rest of the body is of no use without this line: the transfer ends here.
          finished_ = true;
          failed_ = true;
          request_.reset();
          return ReadResult::Failed;
        case LineTake::Wait:
          break;
      }
      if (finished_) return EndOfBody();
      Fill();
    }
  }

 private:
  // Reads what the connection holds, up to one piece, into the body; at the end of the body
  // or on a failure the transfer is finished.
  void Fill() {
    std::string piece(kReadPieceBytes, '\0');
    DWORD read = 0;
    if (!Loaded().readFile(request_.get(), piece.data(), kReadPieceBytes, &read)) {
      finished_ = true;
      failed_ = true;
      return;
    }
    if (read == 0) {
      finished_ = true;
      // A connection closed before the announced length is a body cut short, not its end.
      failed_ = contentLength_ >= 0 && received_ < contentLength_;
      return;
    }
    received_ += read;
    body_.Append(std::string_view(piece.data(), read));
  }

  ReadResult EndOfBody() const { return failed_ ? ReadResult::Failed : ReadResult::End; }

  Handle session_;
  Handle request_;
  int status_ = 0;
  long long contentLength_ = -1;  // -1 when the answer announces none (chunked, or to the close)
  long long received_ = 0;
  bool finished_ = false;
  bool failed_ = false;
  BodyBuffer body_{kMaxLineBytes};
};

}  // namespace

std::unique_ptr<Request> Open(std::string_view agent, std::string_view url, std::string* error) {
  auto request = std::make_unique<WinInetRequest>();
  std::string reason;
  if (!request->Start(std::string(agent), std::string(url), reason)) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  return request;
}

}  // namespace platform::inet
