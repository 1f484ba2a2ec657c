#include "switches.h"

namespace kestro_service {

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
}

void Switches::Note(const std::string& path, const std::string& target) {
  std::lock_guard lock(mutex_);
  ++counts_[path];
  lastTargets_[path] = target;
}

int Switches::Count(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = counts_.find(path);
  return found != counts_.end() ? found->second : 0;
}

std::string Switches::LastTarget(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto found = lastTargets_.find(path);
  return found != lastTargets_.end() ? found->second : std::string();
}

}  // namespace kestro_service
