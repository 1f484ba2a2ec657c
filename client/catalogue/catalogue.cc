#include "catalogue/catalogue.h"

#include <condition_variable>
#include <initializer_list>

#include "documents.h"
#include "platform/clock.h"
#include "service/endpoints.h"
#include "service/http_client.h"

namespace catalogue {
namespace {

namespace endpoints = service::endpoints;

constexpr service::FetchOptions kCatalogueFetch{.utf8ToAnsi = true};
constexpr service::FetchOptions kNodeFetch{.utf8ToAnsi = true, .retryOnceAfter2s = true};

}  // namespace

GameCatalogue FetchGameCatalogue() {
  std::optional<std::string> document =
      service::FetchText(endpoints::kCatalogueAgent, endpoints::GameCatalogue(), kCatalogueFetch);
  if (!document) return {};
  return ParseGameCatalogue(*document).value_or(GameCatalogue{});
}

NodeCatalogue::~NodeCatalogue() {
  // Taking each mutex while setting the flag means an expiry thread cannot test its condition,
  // miss the change and then sleep through the notification.
  for (std::mutex* cache : {&directory_.mutex, &load_.mutex}) {
    std::lock_guard lock(*cache);
    stopping_ = true;
  }
  directory_.changed.notify_all();
  load_.changed.notify_all();
  if (directoryExpiry_.joinable()) directoryExpiry_.join();
  if (loadExpiry_.joinable()) loadExpiry_.join();
}

std::vector<NodeRecord> NodeCatalogue::LookupNodes(const std::vector<std::string>& ids, const Account& account) {
  std::vector<NodeRecord> collected;
  {
    std::lock_guard lock(directory_.mutex);
    if (!directory_.loaded) {
      std::optional<std::string> document = service::FetchText(
          endpoints::kNodeAgent, endpoints::NodeDirectory(account.name, account.password), kNodeFetch);
      std::optional<NodeDirectory> parsed = document ? ParseNodeDirectory(*document) : std::nullopt;
      if (parsed) {
        directory_.loaded = true;
        directory_.changed.notify_all();
        directory_.map = std::move(*parsed);
      }
    }
    for (const std::string& id : ids) {
      if (id.empty()) continue;
      auto found = directory_.map.find(id);
      if (found != directory_.map.end()) collected.push_back(found->second);
    }
  }

  LoadTable load = FetchLoadTable();
  std::vector<NodeRecord> nodes;
  for (NodeRecord& node : collected) {
    auto found = load.find(node[kNodeId]);
    if (found == load.end()) continue;
    node.push_back(found->second[kLoadValue]);
    nodes.push_back(std::move(node));
  }
  return nodes;
}

LoadTable NodeCatalogue::FetchLoadTable() {
  std::lock_guard lock(load_.mutex);
  if (!load_.loaded) {
    std::optional<std::string> document =
        service::FetchText(endpoints::kNodeAgent, endpoints::LoadTable(), kNodeFetch);
    if (document) {
      load_.loaded = true;
      load_.changed.notify_all();
      if (std::optional<LoadTable> parsed = ParseLoadTable(*document)) load_.map = std::move(*parsed);
    }
  }
  return load_.map;
}

template <typename Map>
void NodeCatalogue::Expire(Cached<Map>& cache, std::uint32_t lifetimeMs) {
  // The scale is read once, when the thread starts: at a scale of 0.5, 60000 ms becomes 30000 ms.
  const std::chrono::duration<double, std::milli> lifetime(lifetimeMs * platform::clock::TimeScale());
  std::unique_lock lock(cache.mutex);
  while (!stopping_) {
    cache.changed.wait(lock, [&] { return stopping_ || cache.loaded; });
    // Only the end of the catalogue wakes the wait early.
    if (cache.changed.wait_for(lock, lifetime, [&] { return stopping_.load(); })) return;
    // Only the flag is cleared. The old map stays and still answers lookups if the next download
    // fails.
    cache.loaded = false;
  }
}

void NodeCatalogue::StartExpiryThreads() {
  std::call_once(started_, [this] {
    directoryExpiry_ = std::thread([this] { Expire(directory_, kNodeDirectoryLifetimeMs); });
    loadExpiry_ = std::thread([this] { Expire(load_, kLoadTableLifetimeMs); });
  });
}

NodeCatalogue& ProcessNodeCatalogue() {
  // Never destroyed: worker threads may still look nodes up while the process ends.
  static NodeCatalogue* const catalogue = new NodeCatalogue;
  return *catalogue;
}

}  // namespace catalogue
