#include "platform/registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "file_io.h"
#include "host_path.h"
#include "locked_file.h"
#include "platform/places.h"
#include "registry_hive.h"

namespace platform::registry {
namespace {

using linux_host::RegistryHive;

// Where a hive lives. The places are read on every call: they follow the environment.
struct HiveFile {
  std::string folder;
  std::string path;
  mode_t folderMode;  // for folders the first write creates
};

HiveFile Locate(Hive hive) {
  if (hive == Hive::LocalMachine) {
    std::string folder = linux_host::HostPath(places::RegistryRoot());
    return {folder, folder + "/HKLM.reg", 0755};
  }
  // The user's settings are the user's alone.
  std::string folder = linux_host::HostPath(places::UserDirectory()) + "/registry";
  return {folder, folder + "/HKCU.reg", 0700};
}

// Creates the folder and every missing one above it.
bool MakeFolders(const std::string& folder, mode_t mode) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), mode)) return false;
  return ::mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Reads without a lock: every write lands through a rename, so the file is whole.
long Read(Hive hive, const std::function<long(const RegistryHive&)>& query) {
  auto text = linux_host::ReadWholeFile(Locate(hive).path);
  if (!text) return (errno == ENOENT || errno == ENOTDIR) ? kNotFound : kAccessDenied;
  return query(RegistryHive(*text));
}

// Edits the hive under the lock. `edit` answers an error number and tells whether it changed
// anything; nothing is written unless it did and succeeded.
long Write(Hive hive, const std::function<long(RegistryHive&, bool& changed)>& edit) {
  HiveFile file = Locate(hive);
  if (!MakeFolders(file.folder, file.folderMode)) return kAccessDenied;
  long status = kSuccess;
  auto result = linux_host::RewriteFile(file.path, [&](std::string& text) {
    RegistryHive document(text);
    bool changed = false;
    status = edit(document, changed);
    if (status != kSuccess || !changed) return false;
    text = document.Text();
    return true;
  });
  switch (result) {
    case linux_host::RewriteResult::kWritten:
    case linux_host::RewriteResult::kUnchanged:
      return status;
    case linux_host::RewriteResult::kReadOnly:
    case linux_host::RewriteResult::kFailed:
      break;
  }
  return kAccessDenied;
}

}  // namespace

long CreateKey(Hive hive, std::string_view key) {
  if (HasLineBreak(key)) return kInvalidParameter;
  return Write(hive, [&](RegistryHive& document, bool& changed) {
    changed = document.CreateKey(key);
    return kSuccess;
  });
}

bool KeyExists(Hive hive, std::string_view key) {
  if (linux_host::KeyNames(key).empty()) return true;  // the hive's root is always there
  return Read(hive, [&](const RegistryHive& document) {
           return document.HasKey(key) ? kSuccess : kNotFound;
         }) == kSuccess;
}

long ReadString(Hive hive, std::string_view key, std::string_view name, std::string& value) {
  return Read(hive, [&](const RegistryHive& document) { return document.ReadString(key, name, value); });
}

long ReadDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t& value) {
  return Read(hive, [&](const RegistryHive& document) { return document.ReadDword(key, name, value); });
}

long WriteString(Hive hive, std::string_view key, std::string_view name, std::string_view value) {
  if (HasLineBreak(key) || HasLineBreak(name) || HasLineBreak(value)) return kInvalidParameter;
  return Write(hive, [&](RegistryHive& document, bool& changed) {
    document.WriteString(key, name, value);
    changed = true;
    return kSuccess;
  });
}

long WriteDword(Hive hive, std::string_view key, std::string_view name, std::uint32_t value) {
  if (HasLineBreak(key) || HasLineBreak(name)) return kInvalidParameter;
  return Write(hive, [&](RegistryHive& document, bool& changed) {
    document.WriteDword(key, name, value);
    changed = true;
    return kSuccess;
  });
}

long DeleteValue(Hive hive, std::string_view key, std::string_view name) {
  // Nothing to delete in a hive never written: answer without creating its folders.
  long status = Read(hive, [&](const RegistryHive& document) {
    return document.HasKey(key) ? kSuccess : kNotFound;
  });
  if (status != kSuccess) return status;
  return Write(hive, [&](RegistryHive& document, bool& changed) {
    long erased = document.DeleteValue(key, name);
    changed = erased == kSuccess;
    return erased;
  });
}

// A write puts a new file in place with a rename: its inode differs from the replaced one's,
// and the change time tells apart an inode number used again.
Version VersionOf(Hive hive) {
  struct stat st {};
  if (::stat(Locate(hive).path.c_str(), &st) != 0) return {};
  return {static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::vector<std::string> Subkeys(Hive hive, std::string_view key) {
  std::vector<std::string> names;
  Read(hive, [&](const RegistryHive& document) {
    names = document.Subkeys(key);
    return kSuccess;
  });
  return names;
}

}  // namespace platform::registry
