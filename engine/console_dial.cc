#include <string>

#include "common/status_keys.h"
#include "common/text.h"
#include "dial_routine.h"
#include "engine_log.h"
#include "environment.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace engine {
namespace {

namespace status = common::status;

// Where the console dialer leaves the output of rasdial.
constexpr const char* kOutputFile = "C:\\3.txt";
constexpr std::uint32_t kPollMs = 1000;
constexpr std::uint32_t kStepMs = 50;
constexpr unsigned char kFullStopLead = 0xA1;  // "。" in the ANSI code page is A1 A3

// The first decisive line of the output, if any.
ConsoleVerdict ReadOutput(const std::string& text) {
  for (const std::string& line : common::SplitText(text, '\n')) {
    std::string_view bytes = line;
    if (!bytes.empty() && bytes.back() == '\r') bytes.remove_suffix(1);
    ConsoleVerdict verdict = ReadConsoleLine(bytes);
    if (verdict.kind != ConsoleVerdict::None) return verdict;
  }
  return {};
}

}  // namespace

ConsoleVerdict ReadConsoleLine(std::string_view line) {
  const std::size_t n = line.size();
  if (n < 8 || static_cast<unsigned char>(line[n - 2]) != kFullStopLead) return {};
  if (line.substr(n - 8, 6) == "Kestro") return {ConsoleVerdict::Connected, {}};
  if (line[n - 3] >= '0' && line[n - 3] <= '9') {
    return {ConsoleVerdict::Failed, std::string(line.substr(n - 6, 4))};
  }
  return {};
}

void RunConsoleDial(DialRequest request) {
  const AttemptPtr attempt = request.attempt;
  const int k = request.tunnelKind + 1;
  platform::ras::DialParams params = PrepareDial(request);

  // An output file left by an earlier dial would be read as this dial's result.
  platform::fs::DeleteFile(kOutputFile);
  platform::process::StartRequest dialer;
  dialer.program = EngineEnvironment().directory + "cmdIKE.exe";
  dialer.parameters = platform::process::QuoteArgument(params.entryName) + " " +
                      platform::process::QuoteArgument(params.userName);
  dialer.verb = platform::process::Verb::RunAs;
  dialer.input = params.password + "\n";
  platform::process::Start(dialer);

  ConsoleVerdict verdict;
  for (;;) {
    std::string output;
    if (platform::fs::ReadFile(kOutputFile, output)) verdict = ReadOutput(output);
    if (verdict.kind != ConsoleVerdict::None) break;
    // Nobody waits for a stopped or replaced attempt; polling on would never end.
    if (attempt->Stopped() || !attempt->IsCurrent()) return;
    platform::clock::Sleep(kPollMs);
  }

  if (verdict.kind == ConsoleVerdict::Connected) {
    attempt->WriteStatus(status::kSpeedSuccess, "1");
    platform::clock::Sleep(kStepMs);
    attempt->WriteStatus(status::kIsSuccess, "1");
    platform::clock::Sleep(kStepMs);
    attempt->WriteStatus(status::kEndFlag, "1");
    platform::clock::Sleep(kStepMs);
    attempt->WriteStatus(status::kTunnelMode, std::to_string(attempt->tunnelKind()));
    Log("连接成功建立");
    attempt->DialEvent().Set();
    attempt->ApplyEndRule();
  } else {
    Log("Mode%d 拨号失败 (ERROR:%d)", k, common::ReadNumber(verdict.errorText));
    // The error comes before the end flag: the client reads it as soon as it sees the flag.
    attempt->WriteStatus(status::kErrorCode, verdict.errorText);
    attempt->ApplyEndRule();
  }
  platform::fs::DeleteFile(kOutputFile);
}

}  // namespace engine
