// Whole-file rewrites that concurrent writers in any thread or process cannot lose, for the
// text files the layer keeps (profile files, registry hives). Readers take no lock: a
// rewrite lands through a rename, so a reader sees the old file or the new one, never half.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform::linux_host {

enum class RewriteResult {
  kWritten,    // the edited text is on disk
  kUnchanged,  // the edit asked for no write
  kReadOnly,   // the file lacks its owner's write bit; left untouched, not even read
  kFailed,     // the folder could not be locked, the file read, or the new file written
};

// Under an exclusive lock on the file's folder (the folder, since the rename replaces the
// file itself), hands `edit` the file's text (empty when the file is missing). When `edit`
// answers true, the text it leaves is written to a temporary file beside the file and
// renamed over it; a new file is 0600 (it may hold account data), an existing one keeps
// its mode. `edit` runs under the lock, so it must not write the same file.
RewriteResult RewriteFile(const std::string& path, const std::function<bool(std::string& text)>& edit);

}  // namespace platform::linux_host
