/*
 * Keeps one small text file per connection, named after its entry and stating which process owns
 * it. Changes replace or unlink the file under the folder's lock, which WriteRecordLocked leaves
 * to its caller; plain reads take no lock. UpdateRecord and RemoveRecord read the file again under
 * the lock and act only if it still names the given owner, so a late call from an earlier owner
 * leaves a newer record alone. The Live functions also clear away records whose process has ended.
 */
#include "ras/connection_records.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "file_io.h"
#include "ras/dial_fields.h"
#include "ras/process_identity.h"

namespace platform::ras_host {
namespace {

using linux_host::FolderLock;
using linux_host::FolderOf;
using linux_host::ReadWholeFile;
using linux_host::ReplaceFile;

// Records are no secret: any local program may look at what is connected.
constexpr mode_t kRecordMode = 0644;

constexpr std::string_view kRecordSuffix = ".conn";
constexpr std::size_t kMaxRecordBytes = 4096;
// A folded name of up to 120 bytes is spelt out in full (240 digits and the suffix fit a
// file name's 255 bytes); a longer one by its first 100 bytes and a hash of the whole.
constexpr std::size_t kMaxSpeltOutName = 120;
// The longer form takes 200 digits, a dash, 16 hash digits and the 5 bytes of the suffix, 222
// bytes in all.
constexpr std::size_t kSpeltOutPrefix = 100;

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// The 64-bit FNV-1a hash of the bytes, in hexadecimal.
std::string HashHex(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  }
  std::string bigEndian;
  // Taking the highest byte first makes the digits the same on every host, whatever its byte
  // order.
  for (int shift = 56; shift >= 0; shift -= 8) bigEndian += static_cast<char>((hash >> shift) & 0xFF);
  return Hex(bigEndian);
}

// Values are written without any escaping, one to a line, so a line break inside a name would be
// read back as the start of another field.
std::string Serialize(const ConnectionRecord& record) {
  return "pid=" + std::to_string(record.pid) + "\nstart=" + std::to_string(record.startTime) +
         "\nentry=" + record.entryName + "\ninterface=" + record.interfaceName +
         "\naddress=" + record.address + "\nstate=" + std::to_string(record.state) + "\n";
}

template <typename Number>
bool ParseNumber(std::string_view text, Number max, Number& number) {
  if (text.empty()) return false;
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    auto digit = static_cast<unsigned long long>(c - '0');
    // Tested before multiplying, so value never passes max. With a max of 2147483647 and 214748364
    // read so far, a 7 is accepted (limit 214748364) and an 8 refused (limit 214748363). On
    // failure number keeps its old value.
    if (value > (static_cast<unsigned long long>(max) - digit) / 10) return false;
    value = value * 10 + digit;
  }
  number = static_cast<Number>(value);
  return true;
}

// Lines may come in any order and unknown keys are skipped. PID, start time and entry name are
// required; an interface or address that does not fit is ignored and leaves the field as it was.
// Of repeated keys the last counts, so a bad "pid" line after a good one voids the record.
std::optional<ConnectionRecord> Parse(std::string_view text) {
  ConnectionRecord record;
  bool havePid = false, haveStart = false, haveEntry = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its line break; then the rest of the text is taken and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = line.substr(0, equals);
    std::string_view value = line.substr(equals + 1);
    if (key == "pid") {
      havePid = ParseNumber(value, INT_MAX, record.pid) && record.pid > 0;
    } else if (key == "start") {
      haveStart = ParseNumber(value, UINT64_MAX, record.startTime);
    } else if (key == "entry") {
      haveEntry = IsEntryName(value);
      record.entryName = value;
    } else if (key == "interface" && FitsLine(value, kMaxInterfaceName)) {
      record.interfaceName = value;
    } else if (key == "address" && FitsLine(value, kMaxAddress)) {
      record.address = value;
    } else if (key == "state") {
      // The result is not looked at: a state that is no number leaves the field unchanged and does
      // not void the record.
      ParseNumber(value, UINT32_MAX, record.state);
    }
  }
  if (!havePid || !haveStart || !haveEntry) return std::nullopt;
  return record;
}

// The system gives PIDs out again, so the PID alone could match a later process; the start time
// tells the two apart.
bool SameProcess(const ConnectionRecord& a, const ConnectionRecord& b) {
  return a.pid == b.pid && a.startTime == b.startTime;
}

}  // namespace

// Hexadecimal keeps characters such as '/' out of the file name. Entry names that fold to the same
// text share one record.
std::string RecordPath(const std::string& folder, std::string_view entryName) {
  std::string folded = FoldedName(entryName);
  std::string name = folded.size() <= kMaxSpeltOutName
                         ? Hex(folded)
                         : Hex(std::string_view(folded).substr(0, kSpeltOutPrefix)) + "-" + HashHex(folded);
  return folder + "/" + name + std::string(kRecordSuffix);
}

// Replaces whatever record is there, without asking who owns it.
bool WriteRecord(const std::string& path, const ConnectionRecord& record) {
  FolderLock lock(FolderOf(path));
  return lock.Held() && WriteRecordLocked(path, record);
}

bool WriteRecordLocked(const std::string& path, const ConnectionRecord& record) {
  return ReplaceFile(path, Serialize(record), kRecordMode);
}

bool UpdateRecord(const std::string& path, const ConnectionRecord& owner,
                  const std::function<void(ConnectionRecord&)>& change) {
  FolderLock lock(FolderOf(path));
  if (!lock.Held()) return false;
  // Read only once the lock is held, so no other holder of the lock can replace the record between
  // the owner check and the write. The change is applied to this fresh copy, not to the caller's.
  auto record = ReadRecord(path);
  if (!record || !SameProcess(*record, owner)) return false;
  change(*record);
  return ReplaceFile(path, Serialize(*record), kRecordMode);
}

void RemoveRecord(const std::string& path, const ConnectionRecord& owner) {
  FolderLock lock(FolderOf(path));
  if (!lock.Held()) return;
  auto record = ReadRecord(path);
  if (record && SameProcess(*record, owner)) ::unlink(path.c_str());
}

std::optional<ConnectionRecord> ReadRecord(const std::string& path) {
  auto text = ReadWholeFile(path);
  // A file over the size limit is treated like a missing one, as is text that does not parse.
  if (!text || text->size() > kMaxRecordBytes) return std::nullopt;
  return Parse(*text);
}

std::optional<ConnectionRecord> LiveRecord(const std::string& path) {
  auto record = ReadRecord(path);
  if (!record) return std::nullopt;
  if (IsRunning(record->pid, record->startTime)) return record;
  // The record was read without the lock, so a new dialer may have replaced it by now;
  // RemoveRecord compares the owner again and then leaves the new file. The answer is still
  // nothing, as the record read here was dead.
  RemoveRecord(path, *record);
  return std::nullopt;
}

std::vector<ConnectionRecord> LiveRecords(const std::string& folder) {
  // Paths are gathered and the folder closed first, because LiveRecord may unlink files while the
  // list is worked through. A folder that cannot be opened gives an empty list.
  std::vector<std::string> paths;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* item = ::readdir(dir)) {
      std::string_view name = item->d_name;
      if (name.size() > kRecordSuffix.size() && name.ends_with(kRecordSuffix)) {
        paths.push_back(folder + "/" + std::string(name));
      }
    }
    ::closedir(dir);
  }
  std::vector<ConnectionRecord> live;
  for (const std::string& path : paths) {
    if (auto record = LiveRecord(path)) live.push_back(std::move(*record));
  }
  return live;
}

}  // namespace platform::ras_host
