// Shortcuts are desktop entries; the special folders follow the XDG base and user folders.
#include <cstdlib>

#include "file_io.h"
#include "host_path.h"
#include "platform/ansi.h"
#include "platform/fs.h"
#include "platform/places.h"
#include "platform/shell.h"
#include "process_resolve.h"

namespace platform::shell {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// XDG_DESKTOP_DIR from the user's user-dirs.dirs ("$HOME/Desktop" form), else ~/Desktop.
std::string DesktopFolder(const std::string& home) {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = home + "/.config";
  std::optional<std::string> dirs = linux_host::ReadWholeFile(config + "/user-dirs.dirs");
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=\"";
  std::size_t at = dirs ? dirs->find(kKey) : std::string::npos;
  if (at != std::string::npos && (at == 0 || (*dirs)[at - 1] == '\n')) {
    std::size_t start = at + kKey.size();
    std::size_t end = dirs->find('"', start);
    if (end != std::string::npos) {
      std::string value = dirs->substr(start, end - start);
      if (value.starts_with("$HOME")) value = home + value.substr(5);
      if (value.starts_with("/")) return value;
    }
  }
  return home + "/Desktop";
}

// The desktop entry for "X.lnk": "X.desktop", and X alone.
std::string EntryPath(std::string_view linkPath, std::string* name) {
  std::string host = linux_host::HostPath(linkPath);
  constexpr std::string_view kSuffix = ".lnk";
  if (host.size() >= kSuffix.size()) {
    std::string tail = host.substr(host.size() - kSuffix.size());
    for (char& c : tail) c = static_cast<char>(c | 0x20);
    if (tail == kSuffix) host.resize(host.size() - kSuffix.size());
  }
  if (name != nullptr) *name = host.substr(host.rfind('/') + 1);
  return host + ".desktop";
}

// One argument of an Exec line: quoted, with the characters the format reserves escaped, and
// "%" doubled so it is never a field code.
std::string ExecArgument(const std::string& argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

// A desktop entry's string value: backslashes doubled, line breaks written as escapes.
std::string EntryValue(const std::string& text) {
  std::string value;
  for (char c : text) {
    if (c == '\\') {
      value += "\\\\";
    } else if (c == '\n') {
      value += "\\n";
    } else if (c == '\r') {
      value += "\\r";
    } else {
      value += c;
    }
  }
  return value;
}

}  // namespace

std::string SpecialFolder(Folder folder) {
  if (folder == Folder::ProgramFiles) {
    std::string root = places::SystemRoot();
    return fs::DrivePathOf((root.empty() ? std::string() : root) + "/opt");
  }
  std::string home = Environment("HOME");
  if (home.empty()) return {};
  if (folder == Folder::Desktop) return linux_host::AnsiPath(DesktopFolder(home));
  std::string data = Environment("XDG_DATA_HOME");
  if (data.empty()) data = home + "/.local/share";
  return linux_host::AnsiPath(data + "/applications");
}

bool CreateShortcut(std::string_view linkPath, std::string_view target, std::string_view workingDirectory) {
  std::string name;
  std::string entry = EntryPath(linkPath, &name);
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EntryValue(name) +
                     "\nExec=" + EntryValue(ExecArgument(linux_host::HostProgramName(target))) +
                     "\nPath=" + EntryValue(linux_host::HostPath(workingDirectory)) + "\nTerminal=false\n";
  // Desktops start only entries on the desktop that may be run.
  return linux_host::ReplaceFile(entry, text, 0755);
}

bool DeleteShortcut(std::string_view linkPath) {
  return fs::DeleteFile(linux_host::AnsiPath(EntryPath(linkPath, nullptr)));
}

std::string ShortcutFile(std::string_view linkPath) { return linux_host::AnsiPath(EntryPath(linkPath, nullptr)); }

}  // namespace platform::shell
