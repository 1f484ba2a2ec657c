// The process's windows by id: which window objects exist (so queued work for a deleted one
// is dropped) and which of them are live (created, not yet destroyed). Any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

class Window;

namespace window_registry {

// A new id for a window object; the object exists until Remove.
std::uint64_t Add(Window* window);
void Remove(std::uint64_t id);
// Marks the window live (Create) or gone (destroyed).
void SetLive(std::uint64_t id, bool live);
// The object with `id` if it still exists; null otherwise.
Window* Existing(std::uint64_t id);
// The window with `id` if it is live; null otherwise.
Window* Live(std::uint64_t id);
// The live windows in the order they became live.
std::vector<Window*> AllLive();

}  // namespace window_registry
}  // namespace ui
