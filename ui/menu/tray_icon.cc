/*
 * Shows a notification-area icon for a window and passes mouse reports on it back to that window.
 * Create takes the id and tip from the owner's skin and gives the backend a Forwarder, which posts
 * each report to the owner's queue. The owner is held by reference, so it must outlive the icon.
 */
#include "ui/tray_icon.h"

#include <optional>
#include <string>

#include "ui/messages.h"
#include "ui/values.h"

namespace ui {

// Hands the host's reports on to the owner's message queue.
class WindowTrayIcon::Forwarder : public NativeWindowDelegate {
 public:
  explicit Forwarder(Window& owner) : owner_(owner) {}
  void PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    owner_.PostMessage(message, wParam, lParam);
  }
  void PaintNative(Painter&) override {}

 private:
  Window& owner_;
};

WindowTrayIcon::WindowTrayIcon(Window& owner, std::uint32_t id)
    : id_(id), forwarder_(std::make_unique<Forwarder>(owner)) {}

WindowTrayIcon::~WindowTrayIcon() = default;

std::unique_ptr<WindowTrayIcon> WindowTrayIcon::Create(Window& owner) {
  const std::optional<int> id = ParseInt(owner.Skin().trayIconId);
  // A missing, unreadable, zero or negative id means the window has no icon.
  if (!id || *id <= 0) return nullptr;
  std::unique_ptr<WindowTrayIcon> icon(new WindowTrayIcon(owner, static_cast<std::uint32_t>(*id)));
  TrayIconParams params;
  params.iconId = icon->id_;
  // The id also picks the image: 107 loads 107.png from the skin folder.
  params.iconFile = owner.SkinFolder() + "/" + std::to_string(*id) + ".png";
  params.tip = owner.Skin().trayTipText;
  params.owner = icon->forwarder_.get();
  params.message = msg::kTrayIcon;
  icon->icon_ = CurrentBackend().CreateTrayIcon(params);
  if (icon->icon_ == nullptr) return nullptr;
  return icon;
}

void WindowTrayIcon::SetTip(std::string_view ansi) { icon_->SetTip(ansi); }

}  // namespace ui
