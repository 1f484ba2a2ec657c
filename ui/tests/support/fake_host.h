// A control host without a window, for tests of controls and layouts: it records what the
// controls ask of their window and measures text as 7 pixels per byte, 14 high.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui_testing {

class FakeHost : public ui::ControlHost {
 public:
  void Invalidate(const ui::Rect& rect) override { invalidated.push_back(rect); }
  void NeedLayout() override { ++layoutRequests; }
  // Delivers at once, as a window does when its loop runs: what follows delivery runs then.
  void PostNotification(ui::Notification notification) override {
    std::function<void()> after = std::move(notification.afterDelivery);
    notifications.push_back(std::move(notification));
    if (after) after();
  }
  ui::FontSpec Font(int index) const override {
    return index >= 0 && static_cast<std::size_t>(index) < fonts.size() ? fonts[static_cast<std::size_t>(index)]
                                                                          : ui::FontSpec{};
  }
  std::string SkinFolder() const override { return skinFolder; }
  void SetFocus(ui::Control* control) override {
    if (focus == control) return;
    ui::Control* old = focus;
    focus = control;
    if (old != nullptr) old->HandleEvent(FocusEvent(ui::EventKind::KillFocus));
    if (control != nullptr) control->HandleEvent(FocusEvent(ui::EventKind::SetFocus));
  }
  ui::Control* Focus() const override { return focus; }
  void Forget(ui::Control& control) override {
    forgotten.push_back(&control);
    if (focus == &control) focus = nullptr;
    if (overlay == &control) overlay = nullptr;
  }
  void SetOverlay(ui::Control* control) override { overlay = control; }
  ui::Control* Overlay() const override { return overlay; }
  ui::Size MeasureText(std::string_view text, const ui::FontSpec&) const override {
    return {static_cast<int>(text.size()) * 7, 14};
  }

  static ui::Event FocusEvent(ui::EventKind kind) {
    ui::Event event;
    event.kind = kind;
    return event;
  }

  // The types of the notifications posted so far, in order.
  std::vector<std::string> Types() const {
    std::vector<std::string> types;
    for (const ui::Notification& n : notifications) types.push_back(n.type);
    return types;
  }

  std::vector<ui::Rect> invalidated;
  int layoutRequests = 0;
  std::vector<ui::Notification> notifications;
  std::vector<ui::FontSpec> fonts;
  std::string skinFolder = ".";
  ui::Control* focus = nullptr;
  ui::Control* overlay = nullptr;
  std::vector<ui::Control*> forgotten;
};

}  // namespace ui_testing
