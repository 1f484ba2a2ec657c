/*
 * Keeps one process-wide table from ids to window pointers, guarded by a single mutex. Ids count
 * upwards and are not reused, so work queued for a deleted window finds nothing rather than a
 * newer window. A window is entered as not live and becomes findable through Live only after
 * SetLive; Existing ignores that flag. The searches by title and class name walk a list copied
 * under the lock, so the windows are called with the lock released.
 */
#include "window/window_registry.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "ui/window.h"

namespace ui {
namespace window_registry {

namespace {

struct Entry {
  Window* window = nullptr;
  bool live = false;
  std::uint64_t liveSince = 0;
};

struct Registry {
  std::mutex mutex;
  std::map<std::uint64_t, Entry> entries;
  std::uint64_t nextId = 1;
  std::uint64_t nextLiveOrder = 1;
};

Registry& TheRegistry() {
  // Created on first use and never freed, so it still exists for windows destroyed while statics
  // are torn down at exit.
  static Registry* const registry = new Registry();
  return *registry;
}

}  // namespace

std::uint64_t Add(Window* window) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const std::uint64_t id = r.nextId++;
  r.entries[id] = Entry{window, false, 0};
  return id;
}

void Remove(std::uint64_t id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.entries.erase(id);
}

void SetLive(std::uint64_t id, bool live) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(id);
  if (it == r.entries.end()) return;
  it->second.live = live;
  // Each time a window goes live it takes a new number and moves to the end of the order. If id 2
  // goes live before id 1, they get 1 and 2, and AllLive returns window 2 first.
  if (live) it->second.liveSince = r.nextLiveOrder++;
}

Window* Existing(std::uint64_t id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(id);
  return it != r.entries.end() ? it->second.window : nullptr;
}

Window* Live(std::uint64_t id) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.entries.find(id);
  return it != r.entries.end() && it->second.live ? it->second.window : nullptr;
}

std::vector<Window*> AllLive() {
  Registry& r = TheRegistry();
  std::vector<const Entry*> live;
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const auto& [id, entry] : r.entries) {
    if (entry.live) live.push_back(&entry);
  }
  // The map iterates by id, which is the order of creation, so the order of going live has to be
  // restored here.
  std::sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->liveSince < b->liveSince; });
  std::vector<Window*> windows;
  for (const Entry* entry : live) windows.push_back(entry->window);
  return windows;
}

}  // namespace window_registry

std::vector<Window*> LiveWindows() { return window_registry::AllLive(); }

Window* FindWindowByTitle(std::string_view title) {
  for (Window* window : window_registry::AllLive()) {
    if (window->Title() == title) return window;
  }
  return nullptr;
}

Window* FindWindowByClassName(std::string_view className) {
  for (Window* window : window_registry::AllLive()) {
    if (window->WindowClassName() == className) return window;
  }
  return nullptr;
}

}  // namespace ui
