// A wineserver of a network namespace's own, for kestro-wine-netns. Under Wine a program's
// sockets are the server's (and its helper processes'), so a Windows program reaches the
// namespace's addresses only when the server serving its prefix was started inside it. The
// server's socket lies in /tmp, which every namespace shares: a server that already serves
// the prefix from elsewhere would take the program's calls, so Start refuses then.
#pragma once

#include <string>
#include <vector>

namespace testing_support::wine_netns {

// The pid holding the lock of the wineserver that serves `prefix` (a folder that exists),
// 0 when no server does, -1 when it cannot be told.
int ServerOf(const std::string& prefix);

// The network namespace of process `pid` as /proc names it ("net:[INODE]"), empty when it
// cannot be read (no such process).
std::string NamespaceOf(int pid);

// The processes in this process's network namespace but itself and `spare`.
std::vector<int> OthersInNamespace(int spare);

// A process of its own that stays until this one ends, however it ends, and then kills every
// process left in the network namespace: Wine's helper processes (services, devices) outlive
// a server that was killed, and would keep the namespace with its interfaces alive. Make it
// while this process has one thread, before starting anything else in the namespace. Those
// that end within a few seconds of their server are let be.
class NamespaceGuard {
 public:
  NamespaceGuard();
  // Ends the guard now (sparing this process) and waits for it.
  ~NamespaceGuard() { End(); }
  NamespaceGuard(const NamespaceGuard&) = delete;
  NamespaceGuard& operator=(const NamespaceGuard&) = delete;

  bool started() const { return pid_ > 0; }
  // Ends the guard and waits for it: true when it found no process left.
  bool End();

 private:
  int pid_ = -1;
  int alive_ = -1;  // the write end of the pipe whose end the guard waits for
};

class WineServer {
 public:
  // Starts `wineserver -f -p` for `prefix` (WINEPREFIX must name it) in this process's
  // network namespace, ended by the system if this process dies first, and waits until it
  // holds its prefix's lock. On failure started() is false and error() says why.
  explicit WineServer(const std::string& prefix);
  // Stop().
  ~WineServer();
  WineServer(const WineServer&) = delete;
  WineServer& operator=(const WineServer&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& error() const { return error_; }

  // Ends the server and every Wine process it serves (`wineserver -k`), and reaps it.
  void Stop();

 private:
  std::string prefix_;
  int pid_ = -1;
  std::string error_;
};

}  // namespace testing_support::wine_netns
