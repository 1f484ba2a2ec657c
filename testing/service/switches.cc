/*
 * Holds what a test asks of each request path and what the service has seen there, in maps that
 * share one mutex. Lookups hand back copies, so nothing a caller keeps refers into a map after the
 * lock is gone.
 */
#include "switches.h"

namespace kestro_service {

// A path never set gets the defaults: real status, no delay, uncut body.
PathSwitches Switches::For(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = paths_.find(path);
  return found != paths_.end() ? found->second : PathSwitches{};
}

void Switches::Set(const std::string& path, const PathSwitches& switches) {
  std::lock_guard lock(mutex_);
  paths_[path] = switches;
}

void Switches::Reset() {
  std::lock_guard lock(mutex_);
  paths_.clear();
  counts_.clear();
  lastTargets_.clear();
  lastAgents_.clear();
}

void Switches::Note(const std::string& path, const std::string& target, const std::string& agent) {
  std::lock_guard lock(mutex_);
  ++counts_[path];
  lastTargets_[path] = target;
  lastAgents_[path] = agent;
}

int Switches::Count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = counts_.find(path);
  return found != counts_.end() ? found->second : 0;
}

namespace {

// Takes no lock: callers already hold mutex_, and locking a std::mutex twice on one thread is
// undefined.
std::string Find(const std::map<std::string, std::string>& map, const std::string& path) {
  auto found = map.find(path);
  return found != map.end() ? found->second : std::string();
}

}  // namespace

std::string Switches::LastTarget(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return Find(lastTargets_, path);
}

std::string Switches::LastAgent(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return Find(lastAgents_, path);
}

}  // namespace kestro_service
