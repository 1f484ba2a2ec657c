#include "platform/inet.h"

#include "inet/body_buffer.h"
#include "inet/curl_library.h"

#include <algorithm>
#include <string>

namespace platform::inet {
namespace {

// One wait of the transfer loop; curl's own time-outs decide when a transfer has failed.
constexpr int kPollSliceMs = 100;

bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// A transfer driven by its reader: curl runs only while the caller waits for headers or for
// more of the body, so the body is held in memory no further ahead than one socket read.
class CurlRequest final : public Request {
 public:
  explicit CurlRequest(const CurlLibrary& curl) : curl_(curl), easy_(curl.easy_init()), multi_(curl.multi_init()) {
    errorText_[0] = '\0';
  }

  ~CurlRequest() override {
    if (multi_ != nullptr && easy_ != nullptr) curl_.multi_remove_handle(multi_, easy_);
    if (easy_ != nullptr) curl_.easy_cleanup(easy_);
    if (multi_ != nullptr) curl_.multi_cleanup(multi_);
  }

  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  // Starts the GET and drives it until the final answer's headers are in. False on a
  // transport error, with its reason in `error`.
  bool Start(const std::string& agent, const std::string& url, std::string& error) {
    if (easy_ == nullptr || multi_ == nullptr) {
      error = "cannot create a transfer";
      return false;
    }
    curl_.easy_setopt(easy_, CURLOPT_URL, url.c_str());
    curl_.easy_setopt(easy_, CURLOPT_USERAGENT, agent.c_str());
    curl_.easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http");
    curl_.easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_.easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_.easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_.easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_.easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_.easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, kReceiveTimeoutMs / 1000);
    curl_.easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_.easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
    curl_.easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
    curl_.easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_.easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
    curl_.easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    if (curl_.multi_add_handle(multi_, easy_) != CURLM_OK) {
      error = "cannot start the transfer";
      return false;
    }
    while (!headersDone_ && !finished_) Pump();
    if (!headersDone_) {
      error = refusal_.empty() ? ErrorText() : refusal_;
      return false;
    }
    long code = 0;
    curl_.easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    status_ = static_cast<int>(code);
    return true;
  }

  int StatusCode() const override { return status_; }

  ReadResult ReadChunk(std::string& chunk, std::size_t limit) override {
    while (body_.Buffered() == 0 && !finished_) Pump();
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
          result_ = CURLE_FILESIZE_EXCEEDED;
          return ReadResult::Failed;
        case LineTake::Wait:
          break;
      }
      if (finished_) return EndOfBody();
      Pump();
    }
  }

 private:
  // Returning less than it was given makes curl end the transfer as a write error.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    std::string_view header(data, size * count);
    request->blockBytes_ += header.size();
    if (header.size() > kMaxHeaderLineBytes + 2 || request->blockBytes_ > kMaxHeaderBlockBytes) {
      request->refusal_ = "the answer's headers exceed the limits (" + std::to_string(kMaxHeaderLineBytes) +
                          " bytes a line, " + std::to_string(kMaxHeaderBlockBytes) + " in all)";
      return 0;
    }
    if (StartsWithNoCase(header, "location:")) request->blockHasLocation_ = true;
    if (header == "\r\n" || header == "\n") request->EndOfHeaderBlock();
    return size * count;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    request->headersDone_ = true;
    request->body_.Append({data, size * count});
    return size * count;
  }

  // A header block ends: it is the final answer unless it is an interim (1xx) one or a
  // redirect that curl goes on to follow.
  void EndOfHeaderBlock() {
    long code = 0;
    curl_.easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    bool interim = code >= 100 && code < 200;
    bool followed = code >= 300 && code < 400 && blockHasLocation_;
    blockHasLocation_ = false;
    blockBytes_ = 0;
    if (!interim && !followed) headersDone_ = true;
  }

  // One step of the transfer: lets curl move what the sockets hold, then waits briefly.
  void Pump() {
    int running = 0;
    if (curl_.multi_perform(multi_, &running) != CURLM_OK) {
      Finish(CURLE_FAILED_INIT);
      return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_.multi_info_read(multi_, &queued)) {
      if (message->msg == CURLMSG_DONE) Finish(message->data.result);
    }
    if (!finished_ && running > 0) curl_.multi_poll(multi_, nullptr, 0, kPollSliceMs, nullptr);
    if (!finished_ && running == 0) Finish(CURLE_OK);
  }

  void Finish(CURLcode result) {
    finished_ = true;
    result_ = result;
    // A complete answer without a body (or whose headers ended the transfer) is an answer.
    if (result == CURLE_OK) headersDone_ = true;
  }

  ReadResult EndOfBody() const { return result_ == CURLE_OK ? ReadResult::End : ReadResult::Failed; }

  std::string ErrorText() const {
    std::string text = curl_.easy_strerror(result_);
    if (errorText_[0] != '\0') text += std::string(": ") + errorText_;
    return text;
  }

  const CurlLibrary& curl_;
  CURL* easy_;
  CURLM* multi_;
  char errorText_[CURL_ERROR_SIZE];
  bool headersDone_ = false;
  bool blockHasLocation_ = false;
  std::size_t blockBytes_ = 0;  // of the header block being received
  std::string refusal_;         // why the headers were refused, when they were
  bool finished_ = false;
  CURLcode result_ = CURLE_OK;
  int status_ = 0;
  BodyBuffer body_{kMaxLineBytes};
};

}  // namespace

std::unique_ptr<Request> Open(std::string_view agent, std::string_view url, std::string* error) {
  std::string reason;
  const CurlLibrary* curl = Curl(reason);
  if (curl == nullptr) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  auto request = std::make_unique<CurlRequest>(*curl);
  if (!request->Start(std::string(agent), std::string(url), reason)) {
    if (error != nullptr) *error = reason;
    return nullptr;
  }
  return request;
}

}  // namespace platform::inet
