// The records of connections in the runtime folder: one file per entry naming the dialer
// process that holds the connection, so that hang-up and status work from any process.
// A record is replaced whole (temporary file and rename) under an advisory lock on the
// folder, so readers need no lock and writers in any process lose nothing. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ras_host {

struct ConnectionRecord {
  int pid = 0;
  std::uint64_t startTime = 0;  // tells a reused PID apart
  std::string entryName;
  std::string interfaceName;    // empty until connected
  std::string address;          // empty until connected
  std::uint32_t state = 0;      // the last state the dialer reported
};

// The record file of an entry in `folder` (a host path). Entry names are ANSI and may hold
// '/' or "..", so the file is named by the hexadecimal of the case-folded name.
std::string RecordPath(const std::string& folder, std::string_view entryName);

// Writes the record, replacing any record of the entry. False when it cannot be written.
bool WriteRecord(const std::string& path, const ConnectionRecord& record);

// The same, for a caller that holds the folder's lock (linux_host::FolderLock of the
// records' folder) across a longer step.
bool WriteRecordLocked(const std::string& path, const ConnectionRecord& record);

// Applies `change` to the record when it still names `owner`'s process: a later dial of the
// entry may have replaced it. False when it does not or cannot be written.
bool UpdateRecord(const std::string& path, const ConnectionRecord& owner,
                  const std::function<void(ConnectionRecord&)>& change);

// Removes the record when it still names `owner`'s process.
void RemoveRecord(const std::string& path, const ConnectionRecord& owner);

// The record at `path`; nothing when it is missing or malformed.
std::optional<ConnectionRecord> ReadRecord(const std::string& path);

// The record at `path` when its dialer still runs. A stale record (its dialer gone, or its
// PID now another process's) is removed on the way.
std::optional<ConnectionRecord> LiveRecord(const std::string& path);

// Every live record in `folder`, removing stale ones on the way.
std::vector<ConnectionRecord> LiveRecords(const std::string& folder);

}  // namespace platform::ras_host
