#include "upgrader/upgrade.h"

#include <cstdlib>
#include <ctime>

#include "common/text.h"
#include "platform/fs.h"
#include "platform/inet.h"
#include "platform/signature.h"
#include "service/endpoints.h"

namespace upgrader {
namespace {

constexpr const char* kAgent = service::endpoints::kInstallerAgent;
constexpr std::size_t kChunk = 256 * 1024;

// A whole decimal number, nothing else.
std::optional<long> WholeNumber(const std::string& text) {
  // Eighteen digits fit a 64-bit long, whose largest value has nineteen, so strtol cannot overflow
  // there.
  if (text.empty() || text.size() > 18) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  // strtol stops at the first character it cannot use: "12a" leaves end at the "a" and is refused.
  // A minus sign is accepted, which is why the process id gets its own check for being positive.
  if (*end != '\0') return std::nullopt;
  return value;
}

// The installer's signature: nothing when it cannot be had whole, or is empty or overlong.
std::optional<std::string> DownloadSignature(platform::inet::Request& request) {
  if (request.StatusCode() != 200) return std::nullopt;
  std::string signature, chunk;
  for (;;) {
    // Asking for one byte more than allowed lets an overlong signature show itself: 1024 bytes
    // pass, 1025 do not.
    platform::inet::ReadResult result = request.ReadChunk(chunk, kMaxSignatureBytes + 1);
    if (result == platform::inet::ReadResult::Failed) return std::nullopt;
    if (result == platform::inet::ReadResult::End) break;
    signature += chunk;
    // Checked after every piece, so an endless answer cannot fill the memory.
    if (signature.size() > kMaxSignatureBytes) return std::nullopt;
  }
  if (signature.empty()) return std::nullopt;
  return signature;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments) {
  // The count is tested first because the address is read from element 0. The comparison is
  // case-sensitive and refuses https too.
  if (arguments.size() != 6 || !arguments[0].starts_with("http://")) return std::nullopt;
  auto window = WholeNumber(arguments[3]);
  auto mode = WholeNumber(arguments[4]);
  auto pid = WholeNumber(arguments[5]);
  if (!window || !mode || !pid || *pid <= 0) return std::nullopt;
  return CommandLine{arguments[0], arguments[1], arguments[2], *window, static_cast<int>(*mode), static_cast<int>(*pid)};
}

std::string InstallerUrl(std::string_view manifestUrl) {
  std::size_t slash = manifestUrl.rfind('/');
  return std::string(manifestUrl.substr(0, slash + 1)) + "KestroSetup";
}

DownloadStatus DownloadInstaller(std::string_view url, std::string_view path, std::string_view releaseKey) {
  platform::signature::Verifier verifier(releaseKey);
  // An unusable key ends the download before anything is requested.
  if (!verifier.KeyOk()) return DownloadStatus::BadSignature;
  std::unique_ptr<platform::inet::Request> signatureRequest = platform::inet::Open(kAgent, std::string(url) + ".sig");
  if (!signatureRequest) return DownloadStatus::NoAnswer;
  const std::optional<std::string> signature = DownloadSignature(*signatureRequest);
  signatureRequest.reset();
  // An error status, a broken transfer and an empty or overlong body all end here, before the
  // installer is requested.
  if (!signature) return DownloadStatus::Unsigned;

  std::unique_ptr<platform::inet::Request> request = platform::inet::Open(kAgent, url);
  if (!request) return DownloadStatus::NoAnswer;
  if (request->StatusCode() != 200) return DownloadStatus::HttpError;
  // Opened only after status 200, so a refused download does not touch the disk.
  platform::fs::FileReplacement file(path);
  if (!file.Ok()) return DownloadStatus::Unwritable;
  std::string chunk;
  std::size_t received = 0;
  for (;;) {
    platform::inet::ReadResult result = request->ReadChunk(chunk, kChunk);
    if (result == platform::inet::ReadResult::Failed) return DownloadStatus::CutShort;
    if (result == platform::inet::ReadResult::End) break;
    received += chunk.size();
    verifier.Update(chunk);
    if (!file.Write(chunk)) return DownloadStatus::Unwritable;
  }
  // An empty body is reported as an incomplete download, before the signature is considered.
  if (received == 0) return DownloadStatus::CutShort;
  // The bytes checked are the bytes written: the file is ours until it is committed.
  if (!verifier.Verify(*signature)) return DownloadStatus::BadSignature;
  return file.Commit(static_cast<std::int64_t>(std::time(nullptr)), true) ? DownloadStatus::Done : DownloadStatus::Unwritable;
}

std::string DescribeDownload(DownloadStatus status) {
  switch (status) {
    case DownloadStatus::Done:
      return {};
    case DownloadStatus::NoAnswer:
      return "无法连接更新服务器";
    case DownloadStatus::HttpError:
      return "更新服务器没有提供新版本";
    case DownloadStatus::CutShort:
      return "新版本下载不完整";
    case DownloadStatus::Unwritable:
      return "无法保存新版本";
    case DownloadStatus::Unsigned:
      return "新版本没有发布者的签名，不能安装";
    case DownloadStatus::BadSignature:
      return "新版本的签名不符，可能已被篡改，不能安装";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so compilers can
  // warn when a new status lacks its text.
  return {};
}

}  // namespace upgrader
