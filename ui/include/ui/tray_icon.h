// A window's notification-area icon, made from its skin's `trayiconid` and `traytiptext`.
// The icon's image is "<id>.png" in the window's skin folder. Its mouse messages reach the
// window's HandleCustomMessage as msg::kTrayIcon with wParam the icon id and lParam the
// mouse message (0x201 left button down, 0x203 left double click, 0x205 right button up).
// The window keeps the object (typically from InitWindow) and destroys it before itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/backend.h"
#include "ui/window.h"

namespace ui {

class WindowTrayIcon {
 public:
  // The icon of `owner`'s skin, shown at once. Null when the skin names no icon (or a
  // `trayiconid` that is not a positive number) and when the desktop has no notification
  // area. On the owner's UI thread, after owner.Create.
  static std::unique_ptr<WindowTrayIcon> Create(Window& owner);

  ~WindowTrayIcon();  // removes the icon
  WindowTrayIcon(const WindowTrayIcon&) = delete;
  WindowTrayIcon& operator=(const WindowTrayIcon&) = delete;

  std::uint32_t Id() const { return id_; }
  // Replaces the tip (ANSI). Any thread.
  void SetTip(std::string_view ansi);

 private:
  class Forwarder;

  WindowTrayIcon(Window& owner, std::uint32_t id);

  const std::uint32_t id_;
  std::unique_ptr<Forwarder> forwarder_;
  std::unique_ptr<TrayIcon> icon_;  // declared last, so removed before the forwarder goes
};

}  // namespace ui
