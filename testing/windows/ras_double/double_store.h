// What the test double of the dial-up service keeps, in the folder KESTRO_DIAL_SCRIPTS
// names, so that every process of a test (the test, cmdIKE, a second test program) sees the
// same phonebook and connections:
//   phonebook\<name>.entry    an entry's record as it was set (the name in hexadecimal,
//                             ASCII letters in lower case: names are compared without case)
//   phonebook\<name>.params   its dial parameters, "user", "domain", "password" lines
//   connections\<handle>      a connection: entry, device, state, error, its dialing
//                             process, and once hung up the tick at which it is gone
//   next-handle               the last handle handed out
//   <server>.script/.log      the scripts and the dial log (testing/scripted_dialer.h)
// Every step on these files is taken under one named mutex per folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ras_double {

struct Connection {
  std::uint32_t handle = 0;
  std::string entry;
  std::string device;
  std::uint32_t state = 0;
  std::uint32_t error = 0;
  std::uint32_t process = 0;   // the process that dialed
  std::uint64_t goneAt = 0;    // GetTickCount64 at which a hung-up connection is gone; 0: up
};

// The folder (empty when KESTRO_DIAL_SCRIPTS is not set: every call then fails).
std::string Folder();

// Holds the folder's mutex while it lives.
class StoreLock {
 public:
  StoreLock();
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  bool held() const { return held_; }

 private:
  HANDLE mutex_ = nullptr;
  bool held_ = false;
};

// Under the lock, all of them:
std::string EntryFile(const std::string& entryName, const char* suffix);
bool ReadBytes(const std::string& path, std::string& bytes);
bool WriteBytes(const std::string& path, const std::string& bytes);
std::uint32_t NewHandle();
std::optional<Connection> ReadConnection(std::uint32_t handle);  // nothing once gone
bool WriteConnection(const Connection& connection);
void RemoveConnection(std::uint32_t handle);
std::vector<Connection> LiveConnections();

// "key value" lines, and reading one back ("" when absent).
std::string Line(const char* key, const std::string& value);
std::string Value(const std::string& text, const char* key);

// The dial log line for a server (testing/scripted_dialer.h).
void LogDial(const std::string& server, const std::string& line);

// A delay of the scripts, at the tests' time scale (KESTRO_TIME_SCALE).
std::uint32_t Scaled(std::uint32_t milliseconds);

}  // namespace ras_double
