// The updater the client starts when its version is listed for replacement: it fetches the
// new installer from the control server, waits for the client to end and runs the installer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace upgrader {

// The client's command line: "%s %s %s %d %d %d".
struct CommandLine {
  std::string manifestUrl;  // the new-version manifest's full address
  std::string version;      // the running client's version
  std::string program;      // the client's program file name
  long window = 0;          // the client's home frame
  int mode = 0;             // always 2
  int clientPid = 0;
};

// Nothing unless there are exactly six arguments with numbers where numbers belong and an
// http address first.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments);

// The new installer's address: beside the manifest ("…/upgrade/kt/new/version.dat" gives
// "…/upgrade/kt/new/KestroSetup"). Its signature lies beside it, the same address with
// ".sig" added.
std::string InstallerUrl(std::string_view manifestUrl);

// Longest signature read, in bytes (a DER signature of ECDSA P-256 takes 72, RSA 4096 512).
inline constexpr std::size_t kMaxSignatureBytes = 1024;

enum class DownloadStatus {
  Done,
  NoAnswer,    // no connection or no answer
  HttpError,   // the server answered with another status than 200
  CutShort,    // the body ended before its announced end, or was empty
  Unwritable,  // the file could not be written
  Unsigned,    // no signature could be had beside the installer (none, empty or overlong)
  BadSignature,  // the signature does not verify against the release key: not the publisher's
};

// Downloads `url` into `path` (ANSI) after its signature (`url` + ".sig"), and checks the
// installer's bytes as they arrive against the signature and `releaseKey` (the ReleaseKey
// setting's form). The file appears, runnable, only when the whole body arrived with status
// 200 and its signature verifies; otherwise nothing is left at `path`.
DownloadStatus DownloadInstaller(std::string_view url, std::string_view path, std::string_view releaseKey);

// A short Chinese text for a failed download.
std::string DescribeDownload(DownloadStatus status);

}  // namespace upgrader
