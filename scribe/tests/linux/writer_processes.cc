#include <cstdlib>

#include "writer_processes.h"

namespace scribe::testing {

bool RunWriterProcesses(const std::string& folder, const std::string& file, int processes, int lines) {
  std::string command;
  for (int writer = 0; writer < processes; ++writer) {
    command += "'" SCRIBE_LOG_WRITER_PATH "' '" + folder + "' " + file + " " + std::to_string(writer) + " " +
               std::to_string(lines) + " & ";
  }
  command += "wait";
  return std::system(command.c_str()) == 0;
}

}  // namespace scribe::testing
