/*
 * Reads fixture files and finds an account's sign-in reply. SignInReply rereads accounts.txt
 * through Read on each call and keeps nothing between calls, so an edited file counts at once.
 */
#include "fixtures.h"

#include <fstream>
#include <sstream>

namespace kestro_service {
namespace {

// Other backslashes stay as they are, including one at the very end of the reply.
std::string ExpandLineEnds(const std::string& reply) {
  std::string expanded;
  for (std::size_t i = 0; i < reply.size(); ++i) {
    if (reply[i] == '\\' && i + 1 < reply.size() && reply[i + 1] == 'n') {
      expanded += '\n';
      ++i;
    } else {
      expanded += reply[i];
    }
  }
  return expanded;
}

}  // namespace

std::optional<std::string> Fixtures::Read(const std::string& name) const {
  std::ifstream file(folder_ / name, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::optional<std::string> Fixtures::SignInReply(const std::string& account, const std::string& password) const {
  std::optional<std::string> accounts = Read("accounts.txt");
  if (!accounts) return std::nullopt;
  std::istringstream lines(*accounts);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::size_t first = line.find('\t');
    std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    // A line with fewer than two tabs is skipped; tabs after the second belong to the reply.
    if (second == std::string::npos) continue;
    if (line.substr(0, first) != account) continue;
    // The first line with this name decides: a wrong password ends the search, and a later
    // duplicate is not tried.
    if (line.substr(first + 1, second - first - 1) != password) return std::nullopt;
    return ExpandLineEnds(line.substr(second + 1));
  }
  return std::nullopt;
}

}  // namespace kestro_service
