// Writer programs (scribe_log_writer) appending to one log at the same time, each in a
// process of its own: started together, waited for together.
#pragma once

#include <string>

namespace scribe::testing {

// Runs `processes` writers, writer numbers 0.., each writing `lines` numbered lines to
// `file` in `folder`; true when every one of them ran to its end with status 0.
bool RunWriterProcesses(const std::string& folder, const std::string& file, int processes, int lines);

}  // namespace scribe::testing
