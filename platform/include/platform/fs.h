// Files and folders. Paths are ANSI text; '\' and '/' both separate folders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// The host's folder separator, for paths the product builds.
char Separator();

// True when anything (file, folder, link target) exists at `path`.
bool Exists(std::string_view path);

// True when `path` is a folder.
bool IsDirectory(std::string_view path);

// Creates one folder; its parent must exist. False when it cannot be created or exists.
bool CreateDirectory(std::string_view path);

// Creates the folder and every missing folder above it. True when it is a folder afterwards.
bool CreateDirectories(std::string_view path);

// Removes an empty folder. False when it is missing, not empty, read-only or refused.
bool RemoveDirectory(std::string_view path);

// Removes a file. False when it is missing, a folder, read-only (as the system refuses to
// delete a read-only file) or cannot be removed.
bool DeleteFile(std::string_view path);

// The system's file attributes. Read-only is a file or folder its owner may not write;
// hidden is kept in an extended attribute of the file; directory is a folder.
inline constexpr std::uint32_t kAttributeReadOnly = 0x1;
inline constexpr std::uint32_t kAttributeHidden = 0x2;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeNormal = 0x80;  // a file with no other attribute
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;  // a link, listed as itself
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFF;

// The attributes of what `path` names (a link is followed); kInvalidAttributes when nothing
// is there.
std::uint32_t GetAttributes(std::string_view path);

// Gives `path` the read-only and hidden attributes as `attributes` holds them (other bits
// are ignored). False when nothing is there or the host refuses (a file system without
// extended attributes cannot hide).
bool SetAttributes(std::string_view path, std::uint32_t attributes);

// What the host records of a file or folder, in full: for the build's packing tool, which
// keeps it in the archive it makes.
struct FileStatus {
  bool directory = false;
  bool regular = false;  // a plain file
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;  // since 1970-01-01 UTC
  std::int64_t modifiedNanoseconds = 0;
  bool ownerWritable = false;
  // The host's own mode word (type and permission bits), as an archive made on this host
  // keeps it; 0 where the host has none.
  std::uint32_t hostMode = 0;
};

// The status of what `path` names (a link is followed); nothing when nothing is there.
std::optional<FileStatus> StatusOf(std::string_view path);

// A listed link carries kAttributeReparsePoint beside its target's attributes, so a walk
// that enters only plain folders never follows a link out of the tree.
struct DirectoryEntry {
  std::string name;  // ANSI, without the folder
  std::uint32_t attributes = 0;
};

// The entries of a folder, without "." and "..", in no particular order. Nothing when it
// cannot be read.
std::optional<std::vector<DirectoryEntry>> ListDirectory(std::string_view path);

// Replaces the file's content with `bytes` (created when missing) in one step: a reader sees
// the old content or the new, never half. False, leaving the old content, on failure.
bool WriteFile(std::string_view path, std::string_view bytes);

// New content for one file, written beside it and put in its place only when complete, so
// an abandoned or failed write never leaves a partial file where the old one stood.
class FileReplacement {
 public:
  // Starts the new content. Ok() is false when it cannot be written beside `path` (its
  // folder is missing or refuses).
  explicit FileReplacement(std::string_view path);
  // Abandons the new content when Commit has not succeeded: nothing of it stays.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Ok() const;
  // Appends bytes to the new content. False on failure (the content is then abandoned).
  bool Write(std::string_view bytes);
  // Puts the new content in place of the file (a folder is never replaced), modified and
  // last accessed at `modified` (seconds since 1970-01-01 UTC), writable by its owner and
  // runnable when `executable`. False, leaving the old file as it was, on failure.
  bool Commit(std::int64_t modified, bool executable);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The letters of the drives the host presents, upper case, in order: "C" the system drive
// (places.h DriveRoot), "Z" the host's root folder (under KESTRO_SYSTEM_ROOT when set), and
// any other letter whose folder stands beside the system drive's.
std::string LogicalDrives();

// A host path (ANSI, absolute) as a path of the drives above ("C:\x" or "Z:\opt"); empty
// when no drive holds it.
std::string DrivePathOf(std::string_view hostPath);

// The whole content of a file. False when it is missing or cannot be read.
bool ReadFile(std::string_view path, std::string& content);

// Creates the file or cuts it to zero length. False when it cannot be opened. Like
// AppendToFile, it writes only a plain file with one name, never through a link at `path`.
bool TruncateFile(std::string_view path);

// Appends `bytes` to the file (created when missing) in one write, so that lines appended
// by several threads or processes at once are never interleaved. (Only a write cut short by
// a full disk or a signal is finished by a second one.) False on failure, and false without
// writing anything when `path` is a symbolic link (even one to a plain file), a FIFO, a
// device, or a file that has a second name (a hard link): the logs are written with the
// rights of the process, which may exceed those of whoever can plant a name in the folder.
bool AppendToFile(std::string_view path, std::string_view bytes);

// The host path of the regular file that `ansiPath` names, relative to the host folder
// `hostFolder` unless absolute: where a folder or file name is missing with its exact case,
// the first entry whose name differs only in ASCII case stands for it (the system's names
// ignore case). Empty when no file matches or the path is longer than 4096 bytes. Any thread.
std::optional<std::string> FindFileIgnoringCase(std::string_view hostFolder, std::string_view ansiPath);

// The folder of the module (program or shared library) this copy of the layer is linked
// into, ending with the separator: the install folder (KESTRO_INSTALL_DIR overrides it, see
// places.h). Computed once; at most 1023 bytes (empty when the real path is longer).
const std::string& InstallDirectory();

}  // namespace platform::fs
