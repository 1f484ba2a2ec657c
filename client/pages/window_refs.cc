#include "pages/window_refs.h"

#include <array>
#include <atomic>
#include <mutex>
#include <utility>

#include "pages/frame_messages.h"
#include "ui/window.h"

namespace core {
namespace {

struct Registry {
  std::array<std::atomic<ui::Window*>, 2> refs{};
  std::mutex mutex;  // kept
  std::vector<std::unique_ptr<ui::Window>> kept;
  std::atomic<bool> drawerOpen{false};
  std::mutex signInMutex;  // record
  SignInRecord record;
};

Registry& Windows() {
  static Registry* const registry = new Registry;  // read by detached threads up to the exit
  return *registry;
}

std::size_t Slot(WindowRole role) { return static_cast<std::size_t>(role); }

void PostToHomeFrame(std::uint32_t message) {
  if (ui::Window* frame = WindowRef(WindowRole::HomeFrame)) frame->PostMessage(message);
}

}  // namespace

ui::Window* WindowRef(WindowRole role) { return Windows().refs[Slot(role)].load(); }

ui::Window* AdoptWindow(WindowRole role, std::unique_ptr<ui::Window> window) {
  Registry& registry = Windows();
  ui::Window* adopted = window.get();
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.kept.push_back(std::move(window));
  }
  registry.refs[Slot(role)].store(adopted);
  return adopted;
}

void CloseWindows() {
  std::vector<ui::Window*> windows;
  {
    Registry& registry = Windows();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const auto& kept : registry.kept) windows.push_back(kept.get());
  }
  // Owned windows were created after their owners.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) (*it)->Close(0);
}

void ReleaseWindows() {
  Registry& registry = Windows();
  for (auto& ref : registry.refs) ref.store(nullptr);
  std::vector<std::unique_ptr<ui::Window>> kept;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    kept.swap(registry.kept);
  }
  // Owned windows were created after their owners.
  while (!kept.empty()) kept.pop_back();
}

std::atomic<bool>& DrawerOpenFlag() { return Windows().drawerOpen; }

SignInRecord SignedIn() {
  Registry& registry = Windows();
  std::lock_guard<std::mutex> lock(registry.signInMutex);
  return registry.record;
}

void StoreSignIn(SignInRecord record) {
  Registry& registry = Windows();
  std::lock_guard<std::mutex> lock(registry.signInMutex);
  registry.record = std::move(record);
}

std::string SignInField(std::size_t index) {
  Registry& registry = Windows();
  std::lock_guard<std::mutex> lock(registry.signInMutex);
  return index < registry.record.replyFields.size() ? registry.record.replyFields[index] : std::string();
}

void SwitchUser() { PostToHomeFrame(kSwitchUserMessage); }

void QuitProgram() { PostToHomeFrame(kQuitMessage); }

}  // namespace core
