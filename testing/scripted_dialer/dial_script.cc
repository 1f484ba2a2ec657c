#include "dial_script.h"

#include <algorithm>
#include <charconv>

namespace scripted_dialer {
namespace {

// The words of a line, separated by blanks and tabs.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = line.find_first_not_of(" \t"); at != std::string_view::npos;
       at = line.find_first_not_of(" \t", at)) {
    const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A number of the script: decimal digits within 32 bits; a malformed one spoils its line.
bool Number(std::string_view text, std::uint32_t& number) {
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  auto [stop, error] = std::from_chars(text.data(), end, number);
  return error == std::errc() && stop == end;
}

std::optional<Step> ParseStep(std::string_view line) {
  constexpr std::string_view kExpectPassword = "expect-password ";
  Step step;
  // Tested before the line is split into words, so the password keeps its inner and trailing
  // spaces: "expect-password a b" gives "a b".
  if (line.starts_with(kExpectPassword)) {
    step.kind = Step::Kind::ExpectPassword;
    step.password = line.substr(kExpectPassword.size());
    return step;
  }
  std::vector<std::string_view> words = SplitWords(line);
  if (words.size() == 3 && (words[0] == "state" || words[0] == "error")) {
    step.kind = words[0] == "state" ? Step::Kind::State : Step::Kind::Error;
    if (!Number(words[1], step.number) || !Number(words[2], step.delayMilliseconds)) return std::nullopt;
    return step;
  }
  if ((words.size() == 4 || words.size() == 5) && words[0] == "connected") {
    step.kind = Step::Kind::Connected;
    step.interfaceName = words[1];
    step.address = words[2];
    if (!Number(words[3], step.delayMilliseconds)) return std::nullopt;
    if (words.size() == 5 && words[4] != "tun") return std::nullopt;
    step.tun = words.size() == 5;
    return step;
  }
  if (words.size() == 1 && words[0] == "silence") {
    step.kind = Step::Kind::Silence;
    return step;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<Step>> ParseScript(std::string_view text, std::string& problem) {
  std::vector<Step> steps;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line end gives npos; adding 1 to that would wrap to 0, remove nothing
    // and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The '#' counts in the first column alone; an indented one reaches ParseStep and is refused.
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
    auto step = ParseStep(line);
    if (!step) {
      problem = "not a script step: " + std::string(line);
      return std::nullopt;
    }
    steps.push_back(std::move(*step));
  }
  return steps;
}

}  // namespace scripted_dialer
