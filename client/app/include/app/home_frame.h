// The invisible home frame: owner of the login window, the notification-area icon and its
// menus, and the process's message loop. Tray and menu activity, switch of user and quit are
// served here.
#pragma once

#include <memory>
#include <string>

#include "ui/tray_icon.h"
#include "ui/window.h"

namespace core {

// The home frame's window style: visible, overlapped (caption, system menu, frame, minimise
// and maximise boxes), as the system creates it.
inline constexpr std::uint32_t kHomeFrameStyle = ui::style::kVisible | ui::style::kCaption | ui::style::kSysMenu;

class CFrameWnd : public ui::Window {
 public:
  explicit CFrameWnd(std::string skinFile);
  ~CFrameWnd() override;

  std::string WindowClassName() const override;
  std::string SkinFile() const override;

 protected:
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;
  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override;

 private:
  // The menu item named `item` was clicked.
  void OnMenuItem(const std::string& item);
  // "打开主面板" and a double click on the icon.
  void OpenMainPanel();
  void SwitchUserNow();
  void QuitNow();
  void OpenTrayMenu(const char* skinFile);
  // Where the tray menus open: at the pointer, on the screen.
  static ui::Point MenuPoint();
  // The login window, made when the frame's skin is built.
  void CreateLoginWindow();
  // The notification-area icon and the login's drawer, once the login window has shown.
  void AfterLoginShown();

  const std::string skinFile_;
  std::unique_ptr<ui::WindowTrayIcon> trayIcon_;
};

// Waits until the process's first login window has shown its first painted frame, at most
// `milliseconds` in all; true once it has, false at the bound or when that window could not be
// made. Any thread but the UI thread, which makes and paints it.
bool WaitForLoginFirstFrame(std::uint32_t milliseconds);

// Shows `window` normally and brings it to the front: top-most, then not top-most again.
void RaiseWindow(ui::Window& window);

}  // namespace core
