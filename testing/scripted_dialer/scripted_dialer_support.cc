#include "testing/scripted_dialer.h"

#include <fstream>
#include <sstream>

#include "testing/files.h"

namespace testing_support {

std::string ScriptedDialerPath() { return SCRIPTED_DIALER_PATH; }

void WriteDialScript(const std::filesystem::path& folder, const std::string& server,
                     const std::string& script) {
  std::ofstream(folder / (server + ".script"), std::ios::binary) << script;
}

std::vector<std::string> ReadDialLog(const std::filesystem::path& folder, const std::string& server) {
  std::istringstream log(ReadFileBytes(folder / (server + ".log")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

}  // namespace testing_support
