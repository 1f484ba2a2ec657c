#include "double_store.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace ras_double {
namespace {

constexpr DWORD kLockWaitMs = 30000;
constexpr std::uint32_t kFirstHandle = 0x100;
constexpr std::uint64_t kHandleClockSpan = 1ull << 26;  // milliseconds, about 18 hours

std::string ConnectionFile(std::uint32_t handle) {
  return Folder() + "\\connections\\" + std::to_string(handle);
}

// The process's variable: the double's own runtime has a copy of the environment of its
// own, made when it was loaded.
std::string Environment(const char* name) {
  char value[1024];
  DWORD length = ::GetEnvironmentVariableA(name, value, sizeof value);
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

std::uint32_t Number(const std::string& text) { return static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 10)); }

}  // namespace

std::string Folder() {
  // Read at every call: a test names a new folder for each of its cases.
  std::string path = Environment("KESTRO_DIAL_SCRIPTS");
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  if (!path.empty()) {
    ::CreateDirectoryA((path + "\\phonebook").c_str(), nullptr);
    ::CreateDirectoryA((path + "\\connections").c_str(), nullptr);
  }
  return path;
}

StoreLock::StoreLock() {
  if (Folder().empty()) return;
  std::string lowered = Folder();
  for (char& c : lowered) c = (c == '/') ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string name = "Local\\kestro-ras-double-" + std::to_string(std::hash<std::string>()(lowered));
  mutex_ = ::CreateMutexA(nullptr, FALSE, name.c_str());
  if (mutex_ == nullptr) return;
  DWORD waited = ::WaitForSingleObject(mutex_, kLockWaitMs);
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

StoreLock::~StoreLock() {
  if (held_) ::ReleaseMutex(mutex_);
  if (mutex_ != nullptr) ::CloseHandle(mutex_);
}

std::string EntryFile(const std::string& entryName, const char* suffix) {
  std::string hex;
  char digits[3];
  for (char c : entryName) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return Folder() + "\\phonebook\\" + hex + suffix;
}

bool ReadBytes(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream all;
  all << file.rdbuf();
  bytes = all.str();
  return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  return static_cast<bool>(file.flush());
}

std::uint32_t NewHandle() {
  const std::string path = Folder() + "\\next-handle";
  std::string text;
  std::uint32_t last = ReadBytes(path, text) ? Number(text) : 0;
  // A folder that a test cleared starts again from the clock, not from the first handle: a
  // program of an earlier test may still hang up or ask after a handle it was given (a cmdIKE
  // still waiting for its dial), which must not name a connection of the test now running.
  // Each dial takes longer than a millisecond, so a new start lies beyond every handle the
  // earlier contents gave.
  std::uint32_t handle =
      last < kFirstHandle ? kFirstHandle + 4 * static_cast<std::uint32_t>(::GetTickCount64() % kHandleClockSpan)
                          : last + 4;
  WriteBytes(path, std::to_string(handle));
  return handle;
}

std::string Line(const char* key, const std::string& value) { return std::string(key) + " " + value + "\n"; }

std::string Value(const std::string& text, const char* key) {
  const std::string prefix = std::string(key) + " ";
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return {};
}

std::optional<Connection> ReadConnection(std::uint32_t handle) {
  std::string text;
  if (handle == 0 || !ReadBytes(ConnectionFile(handle), text)) return std::nullopt;
  Connection connection;
  connection.handle = handle;
  connection.entry = Value(text, "entry");
  connection.device = Value(text, "device");
  connection.state = Number(Value(text, "state"));
  connection.error = Number(Value(text, "error"));
  connection.process = Number(Value(text, "process"));
  connection.goneAt = std::strtoull(Value(text, "gone-at").c_str(), nullptr, 10);
  if (connection.goneAt != 0 && ::GetTickCount64() >= connection.goneAt) {
    RemoveConnection(handle);
    return std::nullopt;
  }
  return connection;
}

bool WriteConnection(const Connection& connection) {
  return WriteBytes(ConnectionFile(connection.handle),
                    Line("entry", connection.entry) + Line("device", connection.device) +
                        Line("state", std::to_string(connection.state)) +
                        Line("error", std::to_string(connection.error)) +
                        Line("process", std::to_string(connection.process)) +
                        Line("gone-at", std::to_string(connection.goneAt)));
}

void RemoveConnection(std::uint32_t handle) { ::DeleteFileA(ConnectionFile(handle).c_str()); }

std::vector<Connection> LiveConnections() {
  std::vector<Connection> live;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((Folder() + "\\connections\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return live;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (auto connection = ReadConnection(Number(found.cFileName))) live.push_back(std::move(*connection));
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return live;
}

void LogDial(const std::string& server, const std::string& line) {
  std::ofstream(Folder() + "\\" + server + ".log", std::ios::binary | std::ios::app) << line << "\n";
}

std::uint32_t Scaled(std::uint32_t milliseconds) {
  const std::string value = Environment("KESTRO_TIME_SCALE");
  const double scale = value.empty() ? 1.0 : std::strtod(value.c_str(), nullptr);
  return scale > 0 ? static_cast<std::uint32_t>(milliseconds * scale) : milliseconds;
}

}  // namespace ras_double
