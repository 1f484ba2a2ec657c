#include "testing/scripted_dialer.h"

#include <fstream>
#include <sstream>

#include "ras/dial_states.h"
#include "testing/files.h"

namespace testing_support {

std::string ConnectScript(const std::string& interfaceName, const std::string& address,
                          unsigned stepMilliseconds, bool tun) {
  const std::string delay = " " + std::to_string(stepMilliseconds) + "\n";
  std::string script;
  for (std::uint32_t state : platform::ras_host::kConnectStates) script += "state " + std::to_string(state) + delay;
  return script + "connected " + interfaceName + " " + address + " " + std::to_string(stepMilliseconds) +
         (tun ? " tun\n" : "\n");
}

void WriteDialScript(const std::filesystem::path& folder, const std::string& server,
                     const std::string& script) {
  // The temporary stream closes at the end of the statement, so the script is written out before a
  // dialer can be started on it.
  std::ofstream(folder / (server + ".script"), std::ios::binary) << script;
}

std::vector<std::string> ReadDialLog(const std::filesystem::path& folder, const std::string& server) {
  std::istringstream log(ReadFileBytes(folder / (server + ".log")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
