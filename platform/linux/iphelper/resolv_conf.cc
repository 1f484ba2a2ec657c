/*
 * Extracts IPv4 name servers from resolver configuration text. ReadNameServers loads the start of
 * the file and passes it to NameServers, which cuts it into lines and keeps, in file order and
 * with duplicates, the address of each line that ParseServer accepts.
 */
#include "iphelper/resolv_conf.h"

#include <arpa/inet.h>

#include <fstream>

namespace platform::iphelper_host {
namespace {

constexpr std::string_view kKeyword = "nameserver";
constexpr std::string_view kBlanks = " \t\r";
// Far more than any resolver configuration; a larger file is read only this far.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

// The address of a `nameserver` line, or nothing when it names no IPv4 server.
bool ParseServer(std::string_view line, std::uint32_t& server) {
  // A blank must follow the keyword, so a line starting with "nameservers" is refused, as is the
  // bare keyword; the size test has to come before the index.
  if (!line.starts_with(kKeyword) || line.size() == kKeyword.size() ||
      kBlanks.find(line[kKeyword.size()]) == std::string_view::npos) {
    return false;
  }
  line.remove_prefix(kKeyword.size());
  std::size_t start = line.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  // The address ends at the next blank or at the end of the line. Counting \r as a blank keeps it
  // out of the address when lines end in CRLF.
  std::string address(line.substr(0, line.find_first_of(kBlanks)));
  in_addr parsed{};
  if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) return false;
  server = ntohl(parsed.s_addr);
  return true;
}

}  // namespace

std::vector<std::uint32_t> NameServers(std::string_view text) {
  std::vector<std::uint32_t> servers;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; then the whole rest is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (std::uint32_t server = 0; ParseServer(line, server)) servers.push_back(server);
  }
  return servers;
}

std::vector<std::uint32_t> ReadNameServers(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  std::string text(kMaxFileBytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return NameServers(text);
}

}  // namespace platform::iphelper_host
