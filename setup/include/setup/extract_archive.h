// Unpacking the product archive (a standard deflate ZIP, entry names in the ANSI code page)
// into the install folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace setup {

enum class ExtractStatus {
  Done,             // every entry is in place
  ArchiveUnreadable,  // the archive is missing or not a ZIP file; nothing was written
  TargetUnwritable,   // the target folder cannot be created; nothing was written
  EntryRefused,     // a name that is absolute, has a drive or climbs out with "..": not written
  EntryCorrupt,     // its data does not inflate or does not match its CRC: not written
  FileUnwritable,   // its file or folder cannot be written in the target
  EntryUnreadable,  // the archive's directory is broken here: extraction stopped
};

struct ExtractResult {
  ExtractStatus status = ExtractStatus::Done;  // the first problem met
  std::string entry;                           // the entry it concerns (ANSI)
  int problems = 0;                            // entries not written
  int files = 0;                               // files written
  bool Succeeded() const { return status == ExtractStatus::Done; }
};

// Called while extracting with the bytes written so far and the total the archive announces.
using ExtractProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Extracts `archive` into `target` (both ANSI paths), creating `target` and its missing
// parents. Entries are taken in archive order: a folder entry creates the folder; a file
// entry replaces the file of that name (its folders are created when the archive lists none)
// with the entry's content, modification time and runnable bit, writable by its owner. An
// entry's new content takes the old file's place only once it is complete and its CRC
// matches, so a refused, corrupt or cut entry never leaves a partial file behind; extraction
// goes on with the next entry, and stops at an entry whose header cannot be read.
ExtractResult ExtractArchive(std::string_view archive, std::string_view target, const ExtractProgress& progress = {});

// True when an entry's name may be written under the target: not empty, not absolute, no
// drive prefix, no ".." folder, no control character.
bool IsSafeEntryName(std::string_view name);

// A short Chinese description of a result for the installer's last page.
std::string DescribeExtractResult(const ExtractResult& result);

}  // namespace setup
