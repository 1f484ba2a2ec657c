// Files and folders. Paths are ANSI text; '\' and '/' both separate folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::fs {

// The host's folder separator, for paths the product builds.
char Separator();

// True when anything (file, folder, link target) exists at `path`.
bool Exists(std::string_view path);

// True when `path` is a folder.
bool IsDirectory(std::string_view path);

// Creates one folder; its parent must exist. False when it cannot be created or exists.
bool CreateDirectory(std::string_view path);

// Removes a file. False when it is missing or cannot be removed.
bool DeleteFile(std::string_view path);

// The whole content of a file. False when it is missing or cannot be read.
bool ReadFile(std::string_view path, std::string& content);

// Creates the file or cuts it to zero length. False when it cannot be opened.
bool TruncateFile(std::string_view path);

// Appends `bytes` to the file (created when missing) in one write, so that lines appended
// by several threads or processes at once are never interleaved. (Only a write cut short by
// a full disk or a signal is finished by a second one.) False on failure.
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
