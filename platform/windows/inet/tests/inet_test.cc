#include "platform/inet.h"

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::inet::ReadResult;

// A server of the test's own on 127.0.0.1: every connection gets one request, answered with
// the bytes the test's handler gives for it, and is then closed.
class LoopbackServer {
 public:
  using Handler = std::function<std::string(const std::string& target)>;

  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (listener_ == INVALID_SOCKET || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on loopback: " << WSAGetLastError();
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    stopping_ = true;
    closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    WSACleanup();
  }

  int port() const { return port_; }
  std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(port_) + target; }

  // Every request received so far, as its head (request line and headers).
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  void Serve() {
    for (;;) {
      SOCKET connection = accept(listener_, nullptr, nullptr);
      if (connection == INVALID_SOCKET) return;
      if (!stopping_) Answer(connection);
      closesocket(connection);
    }
  }

  void Answer(SOCKET connection) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const int got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(head);
    }
    const std::size_t start = head.find(' ') + 1;
    const std::string reply = handler_(head.substr(start, head.find(' ', start) - start));
    for (std::size_t sent = 0; sent < reply.size();) {
      const int put = send(connection, reply.data() + sent, static_cast<int>(reply.size() - sent), 0);
      if (put <= 0) return;
      sent += static_cast<std::size_t>(put);
    }
    shutdown(connection, SD_SEND);
    // The client reads to the end and closes first, so nothing it has not read is reset away.
    while (recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
  }

  Handler handler_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
};

std::string Answer(int status, const std::string& body, const std::string& headers = "") {
  return "HTTP/1.1 " + std::to_string(status) + " Status\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::string Chunked(const std::string& body, std::size_t piece) {
  std::string reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  for (std::size_t at = 0; at < body.size(); at += piece) {
    const std::string part = body.substr(at, piece);
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", part.size());
    reply += size + part + "\r\n";
  }
  return reply + "0\r\n\r\n";
}

std::string ReadAllChunks(platform::inet::Request& request, std::size_t limit, ReadResult& last) {
  std::string body, chunk;
  while ((last = request.ReadChunk(chunk, limit)) == ReadResult::Data) {
    EXPECT_LE(chunk.size(), limit);
    EXPECT_FALSE(chunk.empty());
    body += chunk;
  }
  return body;
}

std::string Document(std::size_t bytes) {
  std::string document;
  for (int i = 0; document.size() < bytes; ++i) document += "<game><id>" + std::to_string(i) + "</id></game>\n";
  return document;
}

TEST(Inet, ReadsTheWholeBodyInChunksOfAtMostTheLimit) {
  const std::string document = Document(300000);
  struct Case {
    const char* what;
    std::string reply;
  } cases[] = {
      {"with its length", Answer(200, document)},
      {"in chunks of the transfer", Chunked(document, 7000)},
      {"to the connection's close", "HTTP/1.0 200 OK\r\n\r\n" + document},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server([&](const std::string&) { return c.reply; });
    for (std::size_t limit : {1023u, 10239u}) {
      SCOPED_TRACE(limit);
      std::string error;
      auto request = platform::inet::Open("session", server.Url("/vpn/game_select_config.html"), &error);
      ASSERT_NE(request, nullptr) << error;
      EXPECT_EQ(request->StatusCode(), 200);
      ReadResult last = ReadResult::Data;
      EXPECT_EQ(ReadAllChunks(*request, limit, last), document);
      EXPECT_EQ(last, ReadResult::End);
    }
  }
}

TEST(Inet, ABodyCutShortOfItsLengthFails) {
  LoopbackServer server([](const std::string&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\nConnection: close\r\n\r\n") + std::string(3000, 'x');
  });
  auto request = platform::inet::Open("session", server.Url("/load.xml"));
  ASSERT_NE(request, nullptr);
  ReadResult last = ReadResult::Data;
  EXPECT_EQ(ReadAllChunks(*request, 1023, last), std::string(3000, 'x'));
  EXPECT_EQ(last, ReadResult::Failed);
}

// Lines come without their ends; a line longer than the limit fails the body where it
// stands, and the outcome stays.
TEST(Inet, ReadsLinesWithoutTheirEndsUpToTheLineLimit) {
  using platform::inet::kMaxLineBytes;
  auto around = [](std::size_t length) { return "first\r\n" + std::string(length, 'x') + "\r\nlast\n"; };
  struct Case {
    std::string document;
    std::vector<std::string> lines;
    ReadResult last;
  } cases[] = {
      {"first\r\nsecond\n\nlast without end", {"first", "second", "", "last without end"}, ReadResult::End},
      {around(kMaxLineBytes), {"first", std::string(kMaxLineBytes, 'x'), "last"}, ReadResult::End},
      {around(kMaxLineBytes + 1), {"first"}, ReadResult::Failed},
      {around(4 * kMaxLineBytes), {"first"}, ReadResult::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document.substr(0, 40));
    LoopbackServer server([&](const std::string&) { return Answer(200, c.document); });
    auto request = platform::inet::Open("HttpClient", server.Url("/member/soft_login.php?u=a&p=b"));
    ASSERT_NE(request, nullptr);
    std::vector<std::string> lines;
    std::string line;
    ReadResult last;
    while ((last = request->ReadLine(line)) == ReadResult::Data) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(request->ReadLine(line), c.last);
  }
}

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// The header block's bound holds everywhere. A single overlong line is refused where WinINet
// keeps it whole; Wine's WinINet cuts every header line far below the bound itself, so there
// such an answer opens with the line cut and the bound is never reached.
TEST(Inet, AnswersWithOverlongHeadersAreRefused) {
  using platform::inet::kMaxHeaderBlockBytes;
  using platform::inet::kMaxHeaderLineBytes;
  // "X-Filler-0: " and "\r\n" come with every value.
  const std::size_t longestValue = kMaxHeaderLineBytes - std::string("X-Filler-0: ").size();
  const bool linesKeptWhole = !UnderWine();
  struct Case {
    std::size_t lines;
    std::size_t bytes;
    bool opens;
  } cases[] = {
      {1, longestValue, true},
      {1, longestValue + 1, !linesKeptWhole},
      {1, 2 * kMaxHeaderLineBytes, !linesKeptWhole},
      {kMaxHeaderBlockBytes / 1100, 1000, true},
      {kMaxHeaderBlockBytes / 1000 + 1, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.bytes));
    std::string filler;
    for (std::size_t i = 0; i < c.lines; ++i) {
      filler += "X-Filler-" + std::to_string(i % 10) + ": " + std::string(c.bytes, 'f') + "\r\n";
    }
    LoopbackServer server([&](const std::string&) { return Answer(200, "<games/>", filler); });
    std::string error;
    auto request = platform::inet::Open("session", server.Url("/vpn/game_select_config.html"), &error);
    ASSERT_EQ(request != nullptr, c.opens) << error;
    if (request == nullptr) {
      EXPECT_NE(error.find("headers exceed"), std::string::npos) << error;
      continue;
    }
    ReadResult last = ReadResult::Data;
    EXPECT_EQ(ReadAllChunks(*request, 1023, last), "<games/>");
  }
}

TEST(Inet, AnHttpErrorIsAnAnswerWithItsStatusAndPage) {
  for (int status : {200, 404, 500}) {
    SCOPED_TRACE(status);
    const std::string page = "<html>status " + std::to_string(status) + "</html>";
    LoopbackServer server([&](const std::string&) { return Answer(status, page); });
    std::string error;
    auto request = platform::inet::Open("RookIE/1.0", server.Url("/upgrade/kt/version.dat"), &error);
    ASSERT_NE(request, nullptr) << error;
    EXPECT_EQ(request->StatusCode(), status);
    ReadResult last = ReadResult::Data;
    EXPECT_EQ(ReadAllChunks(*request, 1023, last), page);
    EXPECT_EQ(last, ReadResult::End);
  }
}

TEST(Inet, ARefusedConnectionIsATransportErrorWithItsReason) {
  std::string url;
  {
    // A port that was just free and that nothing listens on now.
    LoopbackServer closed([](const std::string&) { return std::string(); });
    url = closed.Url("/vpn/serverload_sp.html");
  }
  std::string error;
  EXPECT_EQ(platform::inet::Open("sessionserver", url, &error), nullptr);
  EXPECT_NE(error.find("error 12029"), std::string::npos) << error;  // cannot connect
}

TEST(Inet, UrlsOtherThanPlainHttpAreRefusedWithoutARequest) {
  for (const char* url : {"https://127.0.0.1:1/", "file:///C:/windows/win.ini", "ftp://127.0.0.1/", "no url at all",
                          "http://"}) {
    SCOPED_TRACE(url);
    std::string error;
    EXPECT_EQ(platform::inet::Open("session", url, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// Each request reaches the server (no cached copy answers it) with the agent it was opened with.
TEST(Inet, EveryRequestReachesTheServerWithItsAgent) {
  LoopbackServer server([](const std::string&) {
    return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nCache-Control: max-age=3600\r\n"
                       "Connection: close\r\n\r\nok");
  });
  for (const char* agent : {"CommitData", "sessionserver"}) {
    auto request = platform::inet::Open(agent, server.Url("/member/soft_submit.php?u=a&ip=1.2.3.4"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->StatusCode(), 200);
  }
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /member/soft_submit.php?u=a&ip=1.2.3.4 HTTP/1.1");
  EXPECT_NE(requests[0].find("User-Agent: CommitData\r\n"), std::string::npos) << requests[0];
  EXPECT_NE(requests[1].find("User-Agent: sessionserver\r\n"), std::string::npos) << requests[1];
}

// Redirects: followed up to the limit, relative or absolute, and only to plain HTTP.
TEST(Inet, RedirectsAreFollowedToPlainHttpUpToTheLimit) {
  using platform::inet::kMaxRedirects;
  struct Case {
    const char* what;
    long hops;            // redirects before the page
    std::string lastHop;  // the final redirect's target; empty: "/page"
    bool opens;
  } cases[] = {
      {"one", 1, "", true},
      {"as many as allowed", kMaxRedirects, "", true},
      {"one too many", kMaxRedirects + 1, "", false},
      {"absolute", 1, "http://127.0.0.1:PORT/page", true},
      {"to https", 1, "https://127.0.0.1:PORT/page", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string port;
    LoopbackServer server([&](const std::string& target) {
      if (target == "/page") return Answer(200, "the page");
      const long hop = std::stol(target.substr(std::string("/hop").size()));
      std::string next = hop + 1 < c.hops ? "/hop" + std::to_string(hop + 1) : c.lastHop.empty() ? "/page" : c.lastHop;
      if (const std::size_t at = next.find("PORT"); at != std::string::npos) next.replace(at, 4, port);
      return Answer(302, "moved", "Location: " + next + "\r\n");
    });
    port = std::to_string(server.port());
    std::string error;
    auto request = platform::inet::Open("session", server.Url("/hop0"), &error);
    ASSERT_EQ(request != nullptr, c.opens) << error;
    if (request == nullptr) continue;
    EXPECT_EQ(request->StatusCode(), 200);
    ReadResult last = ReadResult::Data;
    EXPECT_EQ(ReadAllChunks(*request, 1023, last), "the page");
  }
}

}  // namespace
