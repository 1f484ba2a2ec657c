// What the client does for the machine at every start, beside its windows: the shortcuts
// (once per machine), the node CA certificate, and the restore requests of later starts.
#pragma once

#include <optional>
#include <string>

#include "platform/registry.h"

namespace core {

// The title the running instance is found by.
inline constexpr const char* kHomeFrameTitle = "Kestro联机加速器 3.1.0";
inline constexpr const char* kShortcutName = "Kestro 3.0";

// Creates the desktop and programs-menu shortcuts unless "setlnk" says they were made, then
// sets it. A shortcut that cannot be written is skipped.
void CreateShortcutsOnce(const std::string& installDirectory);

// Runs the certificate tool hidden: adds "KestroNode_CA.crt" of the install folder to the
// machine's trusted roots. The result is not examined.
void AddNodeCertificate(const std::string& installDirectory);

// Asks a running instance to come to the front: "open" = "1". Answers the running
// instance's home frame handle, or 0 when none runs.
std::uint64_t RequestRestoreOfRunningInstance();

// Reads and resets the restore request; true when one was pending.
bool TakeRestoreRequest();

// The restore thread's look at the request every 50 ms: it reads the registry only when the
// machine hive changed since the last look (and once every `kFullReadEvery` looks, so that no
// change can hide), so a look costs a file status. One thread.
class RestoreRequestWatch {
 public:
  static constexpr int kFullReadEvery = 20;

  // As TakeRestoreRequest.
  bool Take();

 private:
  std::optional<platform::registry::Version> seen_;
  int looksSinceRead_ = 0;
};

}  // namespace core
