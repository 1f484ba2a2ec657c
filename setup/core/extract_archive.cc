/*
 * Reads the whole archive into memory, opens it through OpenZipInMemory and walks its directory
 * twice: once to add up the announced sizes for the progress callback, once to write the entries.
 * Each file is inflated into a FileReplacement and committed only after its size and CRC have been
 * checked, so an early return leaves it uncommitted. Problems gather in one ExtractResult that
 * keeps the first and counts the rest; a directory record or entry that cannot be opened ends the
 * walk.
 */
#include "setup/extract_archive.h"

#include <ctime>
#include <memory>
#include <vector>

#include "common/text.h"
#include "memory_zip.h"
#include "platform/fs.h"

namespace setup {
namespace {

constexpr std::size_t kChunk = 256 * 1024;
constexpr std::size_t kMaxName = 1024;
constexpr unsigned kHostUnix = 3;           // "version made by" of an archive made on a POSIX host
constexpr unsigned long kOwnerExecute = 0100;  // in the POSIX mode of the external attributes
constexpr unsigned long kDirectoryAttribute = 0x10;

struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
using Zip = std::unique_ptr<void, ZipCloser>;

struct Entry {
  std::string name;
  unz_file_info64 info{};
};

bool ReadEntry(unzFile zip, Entry& entry) {
  // The extra byte leaves room for the terminator after a name of the full 1024 bytes.
  char name[kMaxName + 1] = {};
  if (unzGetCurrentFileInfo64(zip, &entry.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // size_filename is the length in the archive, even when minizip had to cut the copy. A name of
  // 1025 bytes is therefore refused here instead of being extracted under a shortened name.
  if (entry.info.size_filename > kMaxName) return false;
  entry.name.assign(name, entry.info.size_filename);
  return true;
}

// An archiver may mark a folder by a separator at the end of its name or by the DOS directory
// attribute; either is enough.
bool IsFolderEntry(const Entry& entry) {
  std::size_t separator = common::LastPathSeparator(entry.name);
  return (separator != std::string::npos && separator + 1 == entry.name.size()) ||
         (entry.info.external_fa & kDirectoryAttribute) != 0;
}

bool IsRunnable(const Entry& entry) {
  // The upper byte of `version` is the host system and the upper 16 bits of the attributes hold
  // the POSIX mode: version 0x0314 gives 3, and mode 0755 has the 0100 bit set. On other hosts
  // those bits are not taken as a mode.
  return (entry.info.version >> 8) == kHostUnix && ((entry.info.external_fa >> 16) & kOwnerExecute) != 0;
}

// The entry's DOS time is the local time of the machine that made the archive.
std::int64_t ModificationTime(const tm_unz& date) {
  std::tm local{};
  // minizip gives the full year but counts months from 0 as std::tm does, so only the year is
  // shifted: 2026 becomes 126.
  local.tm_year = static_cast<int>(date.tm_year) - 1900;
  local.tm_mon = static_cast<int>(date.tm_mon);
  local.tm_mday = static_cast<int>(date.tm_mday);
  local.tm_hour = static_cast<int>(date.tm_hour);
  local.tm_min = static_cast<int>(date.tm_min);
  local.tm_sec = static_cast<int>(date.tm_sec);
  // A negative value lets mktime work out whether daylight saving time applied on that date.
  local.tm_isdst = -1;
  std::time_t when = std::mktime(&local);
  return when == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(when);
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = common::LastPathSeparator(path);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// One pass over an open archive. It neither owns the handle nor copies the progress callback, so
// both must outlive it.
class Extraction {
 public:
  Extraction(unzFile zip, std::string target, const ExtractProgress& progress)
      : zip_(zip), target_(std::move(target)), progress_(progress), buffer_(kChunk) {}

  void Run(ExtractResult& result) {
    total_ = AnnouncedTotal();
    for (int more = unzGoToFirstFile(zip_); more != UNZ_END_OF_LIST_OF_FILE; more = unzGoToNextFile(zip_)) {
      Entry entry;
      // Any code other than success or end of list means the walk cannot go on. If ReadEntry
      // failed, the name is still empty and the result names no entry.
      if (more != UNZ_OK || !ReadEntry(zip_, entry)) {
        Fail(result, ExtractStatus::EntryUnreadable, entry.name);
        return;
      }
      ExtractStatus status = ExtractOne(entry);
      if (status == ExtractStatus::EntryUnreadable) {
        Fail(result, status, entry.name);
        return;
      }
      if (status != ExtractStatus::Done) Fail(result, status, entry.name);
      if (status == ExtractStatus::Done && !IsFolderEntry(entry)) ++result.files;
    }
  }

 private:
  // Keeps the status and name of the first problem; later ones just raise the count.
  static void Fail(ExtractResult& result, ExtractStatus status, const std::string& entry) {
    if (result.status == ExtractStatus::Done) {
      result.status = status;
      result.entry = entry;
    }
    ++result.problems;
  }

  // Moves the archive's cursor, so Run has to go back to the first entry afterwards. It stops at a
  // broken record and returns the sum so far; entries refused later are included, so progress may
  // end below the total.
  std::uint64_t AnnouncedTotal() {
    std::uint64_t total = 0;
    for (int more = unzGoToFirstFile(zip_); more == UNZ_OK; more = unzGoToNextFile(zip_)) {
      unz_file_info64 info{};
      if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
      total += info.uncompressed_size;
    }
    return total;
  }

  ExtractStatus ExtractOne(const Entry& entry) {
    // The name is checked before it becomes part of a path, so a refused entry touches nothing on
    // disk.
    if (!IsSafeEntryName(entry.name)) return ExtractStatus::EntryRefused;
    std::string path = target_ + "/" + entry.name;
    if (IsFolderEntry(entry)) {
      return platform::fs::CreateDirectories(path) ? ExtractStatus::Done : ExtractStatus::FileUnwritable;
    }
    std::string parent = ParentOf(path);
    if (!platform::fs::IsDirectory(parent) && !platform::fs::CreateDirectories(parent)) {
      return ExtractStatus::FileUnwritable;
    }
    platform::fs::FileReplacement file(path);
    if (!file.Ok()) return ExtractStatus::FileUnwritable;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return ExtractStatus::EntryUnreadable;
    ExtractStatus status = Inflate(entry, file);
    // Closing checks the CRC of everything read; a short read counts as corrupt above.
    int closed = unzCloseCurrentFile(zip_);
    // The entry is closed before either return, since the next one needs the handle. An Inflate
    // failure goes first because it tells more than the result of closing a partly read entry.
    if (status != ExtractStatus::Done) return status;
    if (closed != UNZ_OK) return ExtractStatus::EntryCorrupt;
    return file.Commit(ModificationTime(entry.info.tmu_date), IsRunnable(entry)) ? ExtractStatus::Done
                                                                                 : ExtractStatus::FileUnwritable;
  }

  // Copies the current entry in pieces of at most kChunk bytes. For 300000 announced bytes the
  // reads give 262144, 37856 and then 0, and the sum matches.
  ExtractStatus Inflate(const Entry& entry, platform::fs::FileReplacement& file) {
    std::uint64_t written = 0;
    for (;;) {
      int got = unzReadCurrentFile(zip_, buffer_.data(), static_cast<unsigned>(buffer_.size()));
      if (got < 0) return ExtractStatus::EntryCorrupt;
      if (got == 0) break;
      written += static_cast<std::uint64_t>(got);
      // More than the entry announces is a lie about its size: never written out.
      if (written > entry.info.uncompressed_size) return ExtractStatus::EntryCorrupt;
      if (!file.Write(std::string_view(buffer_.data(), static_cast<std::size_t>(got)))) {
        return ExtractStatus::FileUnwritable;
      }
      // Counts across all entries, unlike `written`, and keeps the bytes of an entry that later
      // turns out corrupt.
      done_ += static_cast<std::uint64_t>(got);
      if (progress_) progress_(done_, total_);
    }
    return written == entry.info.uncompressed_size ? ExtractStatus::Done : ExtractStatus::EntryCorrupt;
  }

  unzFile zip_;
  std::string target_;
  const ExtractProgress& progress_;
  std::vector<char> buffer_;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace

ExtractResult ExtractArchive(std::string_view archive, std::string_view target, const ExtractProgress& progress) {
  ExtractResult result;
  // Declared before `zip` so that it is destroyed after it: the open archive reads straight from
  // this string.
  std::string bytes;
  Zip zip;
  if (platform::fs::ReadFile(archive, bytes)) zip.reset(OpenZipInMemory(bytes));
  if (!zip) {
    result.status = ExtractStatus::ArchiveUnreadable;
    result.problems = 1;
    return result;
  }
  std::string folder(target);
  // Comes after the archive is opened, so an unreadable archive does not leave an empty target
  // folder.
  if (!platform::fs::CreateDirectories(folder)) {
    result.status = ExtractStatus::TargetUnwritable;
    result.problems = 1;
    return result;
  }
  Extraction(zip.get(), folder, progress).Run(result);
  return result;
}

}  // namespace setup
