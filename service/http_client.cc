#include "service/http_client.h"

#include <cstdint>

#include "common/text.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/inet.h"

namespace service {
namespace {

using platform::inet::ReadResult;

constexpr const char* kDownloadAgent = "RookIE/1.0";
constexpr std::size_t kDownloadPiece = 10239;
constexpr std::size_t kTextPiece = 1023;
constexpr std::uint32_t kRetryWaitMs = 2000;

std::string_view TrimTrailingWhiteSpace(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// The body as the options read it; nothing when a transport error cuts it short.
std::optional<std::string> ReadBody(platform::inet::Request& request, bool joinLines) {
  std::string text, piece;
  ReadResult result;
  if (joinLines) {
    while ((result = request.ReadLine(piece)) == ReadResult::Data) text += piece + "\r\n";
    text.resize(TrimTrailingWhiteSpace(text).size());
  } else {
    while ((result = request.ReadChunk(piece, kTextPiece)) == ReadResult::Data) text += piece;
  }
  if (result == ReadResult::Failed) return std::nullopt;
  return text;
}

}  // namespace

void DownloadToFile(std::string_view url, std::string_view path) {
  auto request = platform::inet::Open(kDownloadAgent, url);
  if (!request || !platform::fs::TruncateFile(path)) return;
  std::string piece;
  while (request->ReadChunk(piece, kDownloadPiece) == ReadResult::Data) {
    if (!platform::fs::AppendToFile(path, piece)) return;
  }
}

std::optional<std::string> FetchText(std::string_view agent, std::string_view url, const FetchOptions& options) {
  auto request = platform::inet::Open(agent, url);
  if (!request && options.retryOnceAfter2s) {
    platform::clock::Sleep(kRetryWaitMs);
    request = platform::inet::Open(agent, url);
  }
  if (!request) return std::nullopt;
  if (options.statusMustBe200 && request->StatusCode() != 200) return std::string();
  std::optional<std::string> text = ReadBody(*request, options.joinLinesWithCrLf);
  if (text && options.utf8ToAnsi) return common::Utf8DocumentToAnsi(*text);
  return text;
}

void FireAndForget(std::string_view agent, std::string_view url) { platform::inet::Open(agent, url); }

}  // namespace service
