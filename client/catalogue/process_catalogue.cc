/*
 * Holds the process-wide games, node account and node lists. Games and account share one mutex and
 * are handed out as copies, so a caller keeps its own snapshot while another thread replaces them.
 */
#include "catalogue/process_catalogue.h"

#include <mutex>
#include <utility>

#include "catalogue/ping_thread.h"
#include "catalogue/probe_results.h"

namespace catalogue {
namespace {

struct Held {
  std::mutex mutex;
  GameCatalogue games;
  Account account;
};

Held& Process() {
  // Never deleted, so threads still running at process exit can use it.
  static Held* const held = new Held;
  return *held;
}

Account NodeAccount() {
  Held& held = Process();
  std::lock_guard<std::mutex> lock(held.mutex);
  return held.account;
}

}  // namespace

GameCatalogue ProcessGames() {
  Held& held = Process();
  std::lock_guard<std::mutex> lock(held.mutex);
  return held.games;
}

void SetProcessGames(GameCatalogue games) {
  Held& held = Process();
  std::lock_guard<std::mutex> lock(held.mutex);
  held.games = std::move(games);
}

void SetNodeAccount(const Account& account) {
  Held& held = Process();
  std::lock_guard<std::mutex> lock(held.mutex);
  held.account = account;
}

NodeLists& ProcessNodeLists() {
  static CPingThread* const pinger = new CPingThread;
  static CMyCallBack* const results = new CMyCallBack;
  // The account is fetched at each lookup, so one set later applies without rebuilding the lists.
  static NodeLists* const lists = new NodeLists(*pinger, *results, [](const std::vector<std::string>& ids) {
    return ProcessNodeCatalogue().LookupNodes(ids, NodeAccount());
  });
  return *lists;
}

}  // namespace catalogue
