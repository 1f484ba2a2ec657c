#include "testing/programs_together.h"

#include "testing/child_process.h"

namespace testing_support {

bool RunTogether(const std::vector<std::vector<std::string>>& commands, int limitMs) {
  std::vector<ChildProcess> started;
  for (const std::vector<std::string>& command : commands) started.emplace_back(command);
  bool ok = true;
  for (ChildProcess& program : started) {
    std::optional<ChildEnd> end = program.WaitFor(limitMs);
    ok = program.started() && end && end->ExitedWith(0) && ok;
  }
  return ok;
}

}  // namespace testing_support
