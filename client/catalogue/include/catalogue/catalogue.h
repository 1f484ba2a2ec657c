// The service's three catalogue documents and the model built from them: the game
// catalogue (always downloaded), and the node directory and load table, each kept in a map
// cached for a fixed time and joined for one game's nodes.
#pragma once

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/records.h"

namespace catalogue {

// Downloads and reads the game catalogue. Empty when the service cannot be reached or the
// document does not parse. Any thread.
GameCatalogue FetchGameCatalogue();

// The signed-in account, whose node directory is fetched.
struct Account {
  std::string name;
  std::string password;
};

// The node directory and the load table with their cache flags. Each map and its flag sit
// under one lock, held while the map is fetched, rebuilt or copied, so concurrent lookups
// download a document once and never see a half-built map. Thread-safe.
class NodeCatalogue {
 public:
  static constexpr std::uint32_t kNodeDirectoryLifetimeMs = 600000;
  static constexpr std::uint32_t kLoadTableLifetimeMs = 60000;

  NodeCatalogue() = default;
  // Ends the expiry threads (if started) and waits for them.
  ~NodeCatalogue();
  NodeCatalogue(const NodeCatalogue&) = delete;
  NodeCatalogue& operator=(const NodeCatalogue&) = delete;

  // The nodes of a game: for each non-empty id, in order, the directory's record with the
  // node's load appended, when the id is in both the directory and the load table. The
  // directory is downloaded for `account` when its cache flag is clear (one retry after
  // 2000 ms); if that fails or the document does not parse, the map stays as it was.
  std::vector<NodeRecord> LookupNodes(const std::vector<std::string>& ids, const Account& account);

  // A copy of the load table, downloaded first when its cache flag is clear (one retry after
  // 2000 ms). The flag is set once a body has been read, even one that does not parse, which
  // then leaves the table as it was until the flag is cleared.
  LoadTable FetchLoadTable();

  // Starts the two threads that clear each flag once it has been set for longer than its
  // lifetime (on the scaled clock). They sleep until a download sets the flag and then until
  // the lifetime has passed, rather than polling, so an idle client costs no CPU. At most
  // once; later calls do nothing.
  void StartExpiryThreads();

 private:
  template <typename Map>
  struct Cached {
    std::mutex mutex;
    std::atomic<bool> loaded{false};
    Map map;
    std::condition_variable changed;  // loaded set, or the catalogue stopping
  };

  template <typename Map>
  void Expire(Cached<Map>& cache, std::uint32_t lifetimeMs);

  Cached<NodeDirectory> directory_;
  Cached<LoadTable> load_;
  std::once_flag started_;
  std::atomic<bool> stopping_{false};
  std::thread directoryExpiry_;
  std::thread loadExpiry_;
};

// The client's one node catalogue; lives as long as the process.
NodeCatalogue& ProcessNodeCatalogue();

}  // namespace catalogue
