#include "setup/extract_archive.h"

#include <ctime>
#include <optional>

#include "common/text.h"
#include "platform/fs.h"
#include "zip_reader.h"

namespace setup {
namespace {

constexpr unsigned kHostUnix = 3;              // "version made by" of an archive made on a POSIX host
constexpr unsigned long kOwnerExecute = 0100;  // in the POSIX mode of the external attributes
constexpr unsigned long kDirectoryAttribute = 0x10;

bool IsFolderEntry(const zip::Entry& entry) {
  std::size_t separator = common::LastPathSeparator(entry.name);
  return (separator != std::string::npos && separator + 1 == entry.name.size()) ||
         (entry.externalAttributes & kDirectoryAttribute) != 0;
}

bool IsRunnable(const zip::Entry& entry) {
  return (entry.madeBy >> 8) == kHostUnix && ((entry.externalAttributes >> 16) & kOwnerExecute) != 0;
}

// The entry's DOS time is the local time of the machine that made the archive.
std::int64_t ModificationTime(const zip::Entry& entry) {
  std::tm local{};
  local.tm_year = (entry.dosDate >> 9) + 1980 - 1900;
  local.tm_mon = ((entry.dosDate >> 5) & 0x0F) - 1;
  local.tm_mday = entry.dosDate & 0x1F;
  local.tm_hour = entry.dosTime >> 11;
  local.tm_min = (entry.dosTime >> 5) & 0x3F;
  local.tm_sec = (entry.dosTime & 0x1F) * 2;
  local.tm_isdst = -1;
  std::time_t when = std::mktime(&local);
  return when == static_cast<std::time_t>(-1) ? 0 : static_cast<std::int64_t>(when);
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = common::LastPathSeparator(path);
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class Extraction {
 public:
  Extraction(const zip::Archive& archive, std::string target, const ExtractProgress& progress)
      : archive_(archive), target_(std::move(target)), progress_(progress) {}

  void Run(ExtractResult& result) {
    total_ = AnnouncedTotal();
    zip::Archive::Walk walk(archive_);
    zip::Entry entry;
    while (walk.Next(entry)) {
      ExtractStatus status = ExtractOne(entry);
      if (status == ExtractStatus::EntryUnreadable) {
        Fail(result, status, entry.name);
        return;
      }
      if (status != ExtractStatus::Done) Fail(result, status, entry.name);
      if (status == ExtractStatus::Done && !IsFolderEntry(entry)) ++result.files;
    }
    // A broken record has no name to report.
    if (walk.Broken()) Fail(result, ExtractStatus::EntryUnreadable, std::string());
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

  std::uint64_t AnnouncedTotal() const {
    std::uint64_t total = 0;
    zip::Archive::Walk walk(archive_);
    for (zip::Entry entry; walk.Next(entry);) total += entry.size;
    return total;
  }

  ExtractStatus ExtractOne(const zip::Entry& entry) {
    if (!IsSafeEntryName(entry.name)) return ExtractStatus::EntryRefused;
    std::string path = target_ + "/" + entry.name;
    if (IsFolderEntry(entry)) {
      return platform::fs::CreateDirectories(path) ? ExtractStatus::Done : ExtractStatus::FileUnwritable;
    }
    zip::EntryData data(archive_, entry);
    if (data.status() == zip::EntryData::Status::Unreadable) return ExtractStatus::EntryUnreadable;
    if (data.status() != zip::EntryData::Status::More) return ExtractStatus::EntryCorrupt;
    std::string parent = ParentOf(path);
    if (!platform::fs::IsDirectory(parent) && !platform::fs::CreateDirectories(parent)) {
      return ExtractStatus::FileUnwritable;
    }
    platform::fs::FileReplacement file(path);
    if (!file.Ok()) return ExtractStatus::FileUnwritable;
    ExtractStatus status = Copy(data, file);
    if (status != ExtractStatus::Done) return status;
    // Windows refuses to put a file in the place of a read-only one; the new file is writable.
    std::uint32_t attributes = platform::fs::GetAttributes(path);
    if (attributes != platform::fs::kInvalidAttributes && (attributes & platform::fs::kAttributeReadOnly) != 0) {
      platform::fs::SetAttributes(path, attributes & ~platform::fs::kAttributeReadOnly);
    }
    return file.Commit(ModificationTime(entry), IsRunnable(entry)) ? ExtractStatus::Done
                                                                   : ExtractStatus::FileUnwritable;
  }

  // The new content is written aside and takes the file's place only once its CRC matched.
  ExtractStatus Copy(zip::EntryData& data, platform::fs::FileReplacement& file) {
    std::string_view piece;
    for (;;) {
      switch (data.Read(piece)) {
        case zip::EntryData::Status::More:
          break;
        case zip::EntryData::Status::Done:
          return ExtractStatus::Done;
        case zip::EntryData::Status::Unreadable:
          return ExtractStatus::EntryUnreadable;
        case zip::EntryData::Status::Corrupt:
          return ExtractStatus::EntryCorrupt;
      }
      if (!file.Write(piece)) return ExtractStatus::FileUnwritable;
      done_ += piece.size();
      if (progress_) progress_(done_, total_);
    }
  }

  const zip::Archive& archive_;
  std::string target_;
  const ExtractProgress& progress_;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
};

}  // namespace

ExtractResult ExtractArchive(std::string_view archive, std::string_view target, const ExtractProgress& progress) {
  ExtractResult result;
  std::string bytes;
  std::optional<zip::Archive> zip;
  if (platform::fs::ReadFile(archive, bytes)) zip = zip::Archive::Open(bytes);
  if (!zip) {
    result.status = ExtractStatus::ArchiveUnreadable;
    result.problems = 1;
    return result;
  }
  std::string folder(target);
  if (!platform::fs::CreateDirectories(folder)) {
    result.status = ExtractStatus::TargetUnwritable;
    result.problems = 1;
    return result;
  }
  Extraction(*zip, folder, progress).Run(result);
  return result;
}

}  // namespace setup
