/*
 * Runs HTTP requests against a local reference service and checks what comes back: status, body in
 * chunks or lines, header limits and failures. A test that needs a document writes it to the
 * fixture folder before it starts the service on that folder, then shapes the answer with Control,
 * then opens the request. Open gives a null request with a reason in the error text when no answer
 * could be had; otherwise the body is read until a result other than Data.
 */
#include "platform/inet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/reference_service.h"
#include "testing/temp_dir.h"

namespace {

using platform::inet::ReadResult;

// The service answers this page from games.xml in the fixture folder, with a UTF-8 byte order mark
// in front unless bom=0 is set.
constexpr const char* kCatalogue = "/vpn/game_select_config.html";

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

// Joins the chunks until a read gives something other than Data, and leaves that result in `last`,
// so the caller can tell a complete body (End) from one that broke off (Failed). A chunk that
// comes with Data holds at least one byte and at most `limit`.
std::string ReadAllChunks(platform::inet::Request& request, std::size_t limit, ReadResult& last) {
  std::string body, chunk;
  while ((last = request.ReadChunk(chunk, limit)) == ReadResult::Data) {
    EXPECT_LE(chunk.size(), limit);
    EXPECT_FALSE(chunk.empty());
    body += chunk;
  }
  return body;
}

// A fixture folder of its own, so a test can shape the documents.
class InetTest : public ::testing::Test {
 protected:
  testing_support::TempDir fixtures_;
};

TEST_F(InetTest, ReadsTheWholeBodyInChunksOfAtMostTheLimit) {
  std::string document;
  // The running number makes each entry different, so a lost, repeated or swapped chunk shows in
  // the comparison. 300000 bytes need at least 294 reads of 1023 bytes, or 30 of 10239.
  for (int i = 0; document.size() < 300000; ++i) document += "<game><id>" + std::to_string(i) + "</id></game>\n";
  WriteFile(fixtures_.path() / "games.xml", document);
  testing_support::ReferenceService service(fixtures_.path());
  for (std::size_t limit : {1023u, 10239u}) {
    SCOPED_TRACE(limit);
    std::string error;
    auto request = platform::inet::Open("session", service.Url(kCatalogue), &error);
    ASSERT_NE(request, nullptr) << error;
    EXPECT_EQ(request->StatusCode(), 200);
    ReadResult last = ReadResult::Data;
    // The three bytes in front are the byte order mark, which ReadChunk hands over as part of the
    // body.
    EXPECT_EQ(ReadAllChunks(*request, limit, last), "\xEF\xBB\xBF" + document);
    EXPECT_EQ(last, ReadResult::End);
  }
}

// Lines come without their ends; a line longer than the limit fails the body where it
// stands, and the outcome stays.
TEST_F(InetTest, ReadsLinesWithoutTheirEndsUpToTheLineLimit) {
  using platform::inet::kMaxLineBytes;
  // Puts a line of the given length between two short ones: "first" shows that lines ahead of an
  // overlong one are still delivered, and "last" that nothing behind it is.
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
    // The longest document holds a line of four times the limit, so only its start goes into the
    // trace.
    SCOPED_TRACE(c.document.substr(0, 40));
    WriteFile(fixtures_.path() / "games.xml", c.document);
    testing_support::ReferenceService service(fixtures_.path());
    // With the mark left on, its three bytes would be the start of the first line and "first"
    // would not match.
    service.Control(std::string("set?path=") + kCatalogue + "&bom=0");
    auto request = platform::inet::Open("session", service.Url(kCatalogue));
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

TEST_F(InetTest, AnswersWithOverlongHeadersAreRefused) {
  using platform::inet::kMaxHeaderBlockBytes;
  using platform::inet::kMaxHeaderLineBytes;
  WriteFile(fixtures_.path() / "games.xml", "<games/>");
  testing_support::ReferenceService service(fixtures_.path());
  // "X-Filler-0: " and "\r\n" come with every value.
  const std::size_t longestValue = kMaxHeaderLineBytes - std::string("X-Filler-0: ").size();
  // A header line may be exactly kMaxHeaderLineBytes long, counting its name but not its line end.
  // For the whole block, a filler line of 1000 bytes takes about 1014 with name and line end, so a
  // count of limit / 1100 leaves room for the other headers, while limit / 1000 + 1 lines pass the
  // limit by their values alone.
  struct Case {
    std::size_t lines;
    std::size_t bytes;
    bool opens;
  } cases[] = {
      {1, longestValue, true},
      {1, longestValue + 1, false},
      {1, 2 * kMaxHeaderLineBytes, false},
      {kMaxHeaderBlockBytes / 1100, 1000, true},
      {kMaxHeaderBlockBytes / 1000 + 1, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.bytes));
    // The service lives through all the cases, so each one sets both filler values anew.
    service.Control(std::string("set?path=") + kCatalogue + "&filler_lines=" + std::to_string(c.lines) +
                    "&filler_bytes=" + std::to_string(c.bytes));
    std::string error;
    auto request = platform::inet::Open("session", service.Url(kCatalogue), &error);
    EXPECT_EQ(request != nullptr, c.opens) << error;
    // The text is checked too, so that a request that fails for another reason does not count as a
    // refusal of the headers.
    if (!c.opens) {
      EXPECT_NE(error.find("headers exceed"), std::string::npos) << error;
    }
  }
}

// Open gives a request for these answers as it does for a 200, so a caller has to look at
// StatusCode to notice them. The error page can be read like any other body.
TEST_F(InetTest, AnHttpErrorIsAnAnswerWithItsStatusAndPage) {
  WriteFile(fixtures_.path() / "games.xml", "<games/>");
  testing_support::ReferenceService service(fixtures_.path());
  service.Control(std::string("set?path=") + kCatalogue + "&status=500");
  struct Case {
    std::string path;
    int status;
  };
  // The first path is a page the service does not have, the second one it has but was told to
  // answer with 500.
  for (const Case& c : {Case{"/no/such/page.html", 404}, Case{kCatalogue, 500}}) {
    SCOPED_TRACE(c.path);
    std::string error;
    auto request = platform::inet::Open("session", service.Url(c.path), &error);
    ASSERT_NE(request, nullptr) << error;
    EXPECT_EQ(request->StatusCode(), c.status);
    ReadResult last = ReadResult::Data;
    EXPECT_NE(ReadAllChunks(*request, 1023, last).find(std::to_string(c.status)), std::string::npos);
  }
}

TEST_F(InetTest, ARefusedConnectionIsATransportErrorWithItsReason) {
  testing_support::ReferenceService service(fixtures_.path());
  // Asserted because a null request proves nothing about refusal unless the service took the
  // order. The order carries a time of 1500 ms, so Open follows at once.
  ASSERT_EQ(service.Control("refuse?ms=1500"), "ok");
  std::string error;
  EXPECT_EQ(platform::inet::Open("session", service.Url(kCatalogue), &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// No service is started here, so the outcome does not depend on one.
TEST_F(InetTest, UrlsOtherThanPlainHttpAreRefusedWithoutARequest) {
  for (const char* url : {"https://127.0.0.1:1/", "file:///etc/passwd", "ftp://127.0.0.1/", "no url at all"}) {
    SCOPED_TRACE(url);
    std::string error;
    EXPECT_EQ(platform::inet::Open("session", url, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(InetTest, WaitsForASlowAnswerAndSendsTheAgent) {
  testing_support::TempDir records;
  // The service writes its records to a folder apart from the fixtures it serves.
  testing_support::ReferenceService service(fixtures_.path(), records.path() / "records.jsonl");
  service.Control("set?path=/member/soft_submit.php&delay_ms=700");
  auto request = platform::inet::Open("CommitData", service.Url("/member/soft_submit.php?u=a"));
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->StatusCode(), 200);
  std::ifstream recorded(records.path() / "records.jsonl");
  std::string line;
  // Open has returned with a status by now, so the request is expected to be on record, as the
  // first line.
  ASSERT_TRUE(std::getline(recorded, line));
  EXPECT_NE(line.find("\"agent\":\"CommitData\""), std::string::npos) << line;
}

TEST_F(InetTest, ARequestClosedUnreadHasReachedTheService) {
  std::string document(200000, 'x');
  WriteFile(fixtures_.path() / "load.xml", document);
  testing_support::ReferenceService service(fixtures_.path());
  // The request is destroyed as soon as it is opened, with none of its body read. The count must
  // be exactly 1, so a request that was sent twice would fail the test as well as one that never
  // arrived.
  platform::inet::Open("sessionserver", service.Url("/vpn/serverload_sp.html")).reset();
  EXPECT_EQ(service.RequestCount("/vpn/serverload_sp.html"), 1);
}

}  // namespace
