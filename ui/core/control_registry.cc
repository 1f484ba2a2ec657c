/*
 * Keeps one process-wide store of control classes, indexed by tag and by class name, from which
 * controls are created and attribute setters are looked up. Registering or finding a class first
 * makes sure the built-in classes are stored, then works on the maps under one mutex. The setter
 * lookup climbs from a class to its bases by name, taking the lock afresh for each step.
 */
#include "ui/control_registry.h"

#include <mutex>
#include <vector>

#include "builtin_classes.h"
#include "controls/leaf_classes.h"

namespace ui {
namespace {

// Classes are never freed: a replaced class stays alive, so pointers handed out earlier
// (FindClassByTag, FindAttributeSetter) remain valid for the life of the process.
struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<const ControlClass>> classes;
  std::map<std::string, const ControlClass*, std::less<>> byTag;
  std::map<std::string, const ControlClass*, std::less<>> byName;
};

// Base chains longer than this are taken to be a loop.
constexpr int kMaxBaseDepth = 32;

Registry& Storage() {
  static Registry registry;
  return registry;
}

// Set while the built-in classes are being registered, so their registration does not wait
// for itself.
thread_local bool registeringBuiltins = false;

// The last registration wins: the index entries are overwritten while the earlier class stays in
// `classes`. An empty tag or class name is not indexed, so such a class can be found only by its
// other key.
void Store(ControlClass controlClass) {
  Registry& registry = Storage();
  std::lock_guard lock(registry.mutex);
  auto stored = std::make_unique<const ControlClass>(std::move(controlClass));
  if (!stored->tag.empty()) registry.byTag[stored->tag] = stored.get();
  if (!stored->className.empty()) registry.byName[stored->className] = stored.get();
  registry.classes.push_back(std::move(stored));
}

void EnsureBuiltins() {
  static std::once_flag once;
  std::call_once(once, [] {
    registeringBuiltins = true;
    Store(core_detail::ControlBaseClass());
    Store(core_detail::ContainerClass());
    Store(core_detail::VerticalLayoutClass());
    Store(core_detail::HorizontalLayoutClass());
    Store(core_detail::TabLayoutClass());
    detail::RegisterLeafControlClasses();
    registeringBuiltins = false;
  });
}

const ControlClass* Find(std::map<std::string, const ControlClass*, std::less<>> Registry::*index,
                         std::string_view key) {
  // Another thread has its own flag, still false, so it waits in call_once until the whole
  // built-in set is stored.
  if (!registeringBuiltins) EnsureBuiltins();
  Registry& registry = Storage();
  std::lock_guard lock(registry.mutex);
  auto found = (registry.*index).find(key);
  return found == (registry.*index).end() ? nullptr : found->second;
}

}  // namespace

void RegisterControlClass(ControlClass controlClass) {
  // Built-ins go in first, so a caller's class with the same tag replaces the built-in one instead
  // of being overwritten by it later.
  if (!registeringBuiltins) EnsureBuiltins();
  Store(std::move(controlClass));
}

const ControlClass* FindClassByTag(std::string_view tag) { return Find(&Registry::byTag, tag); }

const ControlClass* FindClassByName(std::string_view className) { return Find(&Registry::byName, className); }

std::unique_ptr<Control> CreateControl(std::string_view tag) {
  const ControlClass* controlClass = FindClassByTag(tag);
  if (controlClass == nullptr || !controlClass->create) return nullptr;
  return controlClass->create();
}

// The nearest class that has the attribute wins, so a derived setter hides its base's.
const AttributeSetter* FindAttributeSetter(std::string_view className, std::string_view attribute) {
  const ControlClass* controlClass = FindClassByName(className);
  for (int depth = 0; controlClass != nullptr && depth < kMaxBaseDepth; ++depth) {
    auto found = controlClass->attributes.find(attribute);
    if (found != controlClass->attributes.end()) return &found->second;
    if (controlClass->baseClassName.empty()) break;
    controlClass = FindClassByName(controlClass->baseClassName);
  }
  return nullptr;
}

}  // namespace ui
