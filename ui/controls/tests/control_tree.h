// A small tree of controls attached to a FakeHost, and the input a window would deliver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "tests/support/fake_host.h"
#include "ui/container.h"

namespace ui_testing {

inline ui::Event Pointer(ui::EventKind kind, ui::Point point = {}) {
  ui::Event event;
  event.kind = kind;
  event.point = point;
  return event;
}
inline ui::Event KeyDown(int key, std::uint32_t modifiers = 0) {
  ui::Event event;
  event.kind = ui::EventKind::KeyDown;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}
inline ui::Event Typed(std::string text) {
  ui::Event event;
  event.kind = ui::EventKind::Char;
  event.text = std::move(text);
  return event;
}
inline ui::Event Wheel(int delta) {
  ui::Event event;
  event.kind = ui::EventKind::Wheel;
  event.wheelDelta = delta;
  return event;
}

class ControlTree {
 public:
  explicit ControlTree(ui::Rect area = {0, 0, 400, 300}) : area_(area) { root_.Attach(&host, nullptr); }

  // Adds `control` to `parent` (the root by default) and answers it, typed.
  template <class T>
  T* Add(std::unique_ptr<T> control, ui::Container* parent = nullptr) {
    T* raw = control.get();
    (parent != nullptr ? parent : &root_)->Add(std::move(control));
    return raw;
  }
  template <class T>
  T* Add(ui::Container* parent = nullptr) {
    return Add(std::make_unique<T>(), parent);
  }

  void Layout() { root_.Arrange(area_); }
  ui::Container& Root() { return root_; }

  // A press and release at `point`, as the window delivers them to the control under it.
  static void Click(ui::Control& control, ui::Point point) {
    control.HandleEvent(Pointer(ui::EventKind::ButtonDown, point));
    control.HandleEvent(Pointer(ui::EventKind::ButtonUp, point));
  }
  static ui::Point Centre(const ui::Control& control) {
    ui::Rect r = control.Position();
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void Click(ui::Control& control) { Click(control, Centre(control)); }

  FakeHost host;

 private:
  ui::Rect area_;
  ui::VerticalLayout root_;
};

}  // namespace ui_testing
