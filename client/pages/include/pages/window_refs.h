// The client's windows referenced process-wide: the home frame and the login window here,
// the drawer and the main panel in pages/panels.h. Also the record of the signed-in account,
// and the two process-level actions the pages call: switch user and quit.
//
// A reference is null until its window is created and is replaced when a window of the same
// kind is created again. Closing a window neither clears its reference nor frees its object:
// the restore thread and other workers read the references from outside the UI thread, so
// every adopted window object stays allocated until the process ends (showing or raising a
// closed window does nothing). Any thread may read a reference.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace core {

enum class WindowRole { HomeFrame, Login };

// The window of this role; null before the first one is created.
ui::Window* WindowRef(WindowRole role);

// The reference as its window class (the caller knows the class it created).
template <class T>
T* WindowAs(WindowRole role) {
  return static_cast<T*>(WindowRef(role));
}

// Makes `window` the window of `role` and keeps the object until the process ends; the
// object it replaces is kept too. Answers the adopted window. Call it on the UI thread, before
// or right after creating the window.
ui::Window* AdoptWindow(WindowRole role, std::unique_ptr<ui::Window> window);

// Closes every adopted window, newest first (the objects stay). The UI thread, after its
// message loop has ended.
void CloseWindows();

// Destroys every adopted window object and clears the references: for tests, which create
// the windows again and have no worker left that reads them. The UI thread.
void ReleaseWindows();

// The main panel's `drawerOpen` flag: set while the drawer is slid out. Kept here so that the
// restore thread can show the drawer without knowing the panel's class.
std::atomic<bool>& DrawerOpenFlag();

// The account that signed in last, for the rest of the run.
struct SignInRecord {
  std::string account;                    // trimmed, at most kMaxCredentialBytes
  std::string password;                   // at most kMaxCredentialBytes
  std::vector<std::string> replyFields;   // the reply split at "|": 1 expiry date, 3 member
                                          // level, 5 the service's date, 8 the public address
  std::string expiryLabel;                // "会员有效期：" and the first 10 bytes of field 1
};

// Longest account name or password a sign-in accepts, in bytes.
inline constexpr std::size_t kMaxCredentialBytes = 103;

// A copy of the record; empty before the first sign-in. Any thread.
SignInRecord SignedIn();
// Replaces the record (the sign-in does it before it shows the drawer). Any thread.
void StoreSignIn(SignInRecord record);
// The reply field `index`, or empty when the reply had fewer fields. Any thread.
std::string SignInField(std::size_t index);

// Back to the login window: stops any acceleration, closes the drawer and the main panel,
// shows the login window with its form reset and a fresh hidden drawer (the tray menu's
// "切换用户"). Any thread; the work runs on the UI thread. Nothing before the home frame exists.
void SwitchUser();

// Ends the program: stops any acceleration twice, waits 500 ms and ends the message loop, so
// that the program returns normally (the tray menu's "退出"). Any thread.
void QuitProgram();

}  // namespace core
