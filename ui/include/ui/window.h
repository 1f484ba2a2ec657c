// A skinned window: the base the product's window classes derive from. It builds its control
// tree from a skin file when created, lays it out and paints it on its UI thread, routes the
// host's input to the controls and hands the controls' notifications to OnNotify.
//
// Threads: the thread that calls Create is the window's UI thread; every message, every
// notification and all painting run there (ui/message_loop.h). Every operation below is safe
// from any thread: from another one it is queued for the UI thread and the call returns at
// once. The window object must be destroyed on its UI thread, or after that thread has ended.
//
// Rules for window classes and their worker threads:
// - Getters answer at once. Geometry (WindowRect) answers the place last asked for, even
//   while the Move, Resize or SetBounds that asked for it is still queued, so a worker that
//   moves a window step by step reads back its own steps. The other getters (IsVisible,
//   IsMinimized, Title) answer the state after the operations the UI thread has run so far:
//   a Show queued by a worker shows in IsVisible once the UI thread has run it.
// - SendMessage from a worker waits for the UI thread. Never call it while holding the tree
//   lock (TreeLock): the UI thread needs that lock to paint and deliver input, so both would
//   wait for ever. Operations that only queue (PostMessage, Show, Move, SetBounds, Raise,
//   Close, SetTimer) may be called under the lock.
// - OnNotify and HandleMessage run on the UI thread without the tree lock held.
// - Control pointers: see ui/control.h. A worker keeps ControlRefs, not raw pointers, to
//   controls the UI thread may remove.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/backend.h"
#include "ui/control.h"
#include "ui/message_loop.h"
#include "ui/messages.h"
#include "ui/skin.h"

namespace ui {

class WindowPopups;

class Window : public ControlHost, private NativeWindowDelegate, private LoopClient {
 public:
  // Create with an empty rectangle: the skin's size (kFallbackSize without one) at the work
  // area's top-left corner.
  static constexpr Size kFallbackSize{400, 300};

  Window();
  // Destroys the native window if it is still there (no OnFinalMessage then).
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ----- What window classes override.
  // The class name the driver and `platform windows` find windows by.
  virtual std::string WindowClassName() const;
  // classstyle:: flags (kDoubleClicks: a quick second press is a double click).
  virtual std::uint32_t ClassStyle() const;
  // The folder of the skin file and its images (host path); the install folder's "Skin".
  std::string SkinFolder() const override;
  // The skin file inside SkinFolder(); empty: the skin of SkinText, if any.
  virtual std::string SkinFile() const;
  // A skin carried by the window class itself as UTF-8 XML, for a window that must show
  // even when the skin files are missing; used when SkinFile is empty. Empty: no skin.
  virtual std::string SkinText() const;
  // After the skin is built and attached: the place to look controls up.
  virtual void InitWindow();
  // A control's notification, on the UI thread, without the tree lock.
  virtual void OnNotify(const Notification& notification);
  // Every message; the base offers it to HandleCustomMessage, then handles it by default.
  virtual std::intptr_t HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  // Sets `handled` to keep the default handling away; tray-icon, menu and user messages
  // reach only this.
  virtual std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                            bool& handled);
  // After the window is gone, from the UI loop: the last moment the object is used by the
  // framework (a window class may delete itself here).
  virtual void OnFinalMessage();
  // hit:: answer for `point` (window pixels): a sizing edge of a resizable window's size
  // box; caption inside the caption band over a control that is not a button, option or text;
  // client otherwise.
  virtual int HitTest(Point point);

  // ----- Operations.
  // Creates the window on the calling thread, owned by `owner` (may be null), hidden unless
  // `style` has style::kVisible. False when already created or when the skin cannot be
  // built (nothing is left then).
  bool Create(Window* owner, std::string_view title, std::uint32_t style, std::uint32_t exStyle,
              const Rect& rect = {});
  // show:: command.
  void ShowWindow(int command);
  void Show(bool show = true, bool focus = true);
  // Lays the window out and initialises it ("windowinit") as its first show would, without
  // putting it on the screen, so that what it builds then is ready before it first shows.
  // Nothing once it has been shown. Any thread.
  void PrepareHidden();
  // Closes the window: a close message carrying `code` (ShowModal's answer).
  void Close(int code = 0);
  // Over the owner when it is shown, else in the work area; kept inside the work area.
  void CenterWindow();
  void Move(Point topLeft);
  // Kept within the skin's mininfo and maxinfo where they are set.
  void Resize(Size size);
  // Moves and sizes the window in one step (screen pixels; the size kept within the limits
  // as Resize keeps it): one move message when the place changes, one size message when the
  // size does. For slides that move and size a window every few milliseconds.
  void SetBounds(const Rect& bounds);
  // Brings the window to the top of its band (topmost or not); its owned windows stay above
  // it.
  void Raise();
  void SetTopmost(bool topmost);
  // Screen pixels; empty before Create. The place last asked for (see the rules above).
  Rect WindowRect() const;
  bool IsVisible() const;
  bool IsMinimized() const;
  std::string Title() const;
  void SetTitle(std::string_view title);
  // Shows the window and runs the UI loop until it is destroyed; answers the close code (-1
  // when a quit ended the loop first or when called off the UI thread or before Create).
  // Meanwhile the owner takes no pointer or keyboard input.
  int ShowModal();
  // The desktop's folder picker titled `title` (ANSI) over this window, which takes no input
  // until it closes (the window's loop keeps running meanwhile). The chosen folder (ANSI host
  // path), or nothing when cancelled. On the UI thread (nothing elsewhere or before Create).
  std::optional<std::string> BrowseForFolder(std::string_view title);

  // Queues a message for HandleMessage; false before Create or after destruction.
  bool PostMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // HandleMessage's answer: a direct call on the UI thread; from another thread the message
  // is queued and the caller waits until the UI thread's loop has run it (0 when the window
  // is gone first). 0 at once before Create or after destruction.
  std::intptr_t SendMessage(std::uint32_t message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Every `milliseconds`: a timer message (wParam `id`, lParam `control`) and, for a control,
  // a Timer event to it. Restarts a running one. False before Create.
  bool SetTimer(Control* control, std::uintptr_t id, std::uint32_t milliseconds) override;
  bool KillTimer(Control* control, std::uintptr_t id) override;

  // Waits until the host has shown the window's first painted frame, at most `milliseconds`
  // (unscaled); true once it has. Any thread but the UI thread, which would paint it.
  bool WaitForFirstFrame(std::uint32_t milliseconds) const;

  // The tooltip now shown beside the window (ANSI); empty when none. The UI thread.
  std::string ShownToolTip() const;

  // The control tree; null before Create or without a skin.
  Control* Root() const;
  // The control named `name` if it is a T; null when absent or of another type.
  template <class T>
  T* Find(std::string_view name) const {
    TreeLock lock(TreeMutex());
    Control* root = Root();
    return root != nullptr ? dynamic_cast<T*>(root->FindByName(name)) : nullptr;
  }
  // The window's attributes from its skin (its root moved into the window).
  const WindowSkin& Skin() const { return skin_; }
  // The host's window; null before Create. For backends and the UI driver.
  NativeWindow* Native() const;

  // ----- ControlHost.
  void Invalidate(const Rect& rect) override;
  void NeedLayout() override;
  void PostNotification(Notification notification) override;
  FontSpec Font(int index) const override;
  void SetFocus(Control* control) override;
  Control* Focus() const override;
  void Forget(Control& control) override;
  void SetOverlay(Control* control) override;
  Control* Overlay() const override;
  Size MeasureText(std::string_view text, const FontSpec& font) const override;
  Size MeasureTextBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style,
                        bool rich) const override;

 protected:
  // The handling HandleMessage falls back on.
  std::intptr_t DefaultHandling(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  struct ModalState;

  // NativeWindowDelegate
  void PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void PaintNative(Painter& painter) override;
  void FirstFrameShown() override;
  // LoopClient
  bool DoIdleWork() override;
  void OnTimerElapsed(Control* control, std::uintptr_t id) override;

  bool OnUiThread() const;
  // Runs `operation` now on the UI thread, else queues it for the UI thread.
  void RunOnUi(std::function<void()> operation);
  bool BuildSkin();
  void ApplyShowCommand(int command);
  // Geometry asked for from any thread: WindowRect answers `target` at once; the UI thread
  // applies it, with a move message when `alwaysMove` or the place changed and a size message
  // when `alwaysSize` or the size changed.
  void RequestBounds(const Rect& target, bool alwaysMove, bool alwaysSize);
  void ApplyBounds(const Rect& target, bool alwaysMove, bool alwaysSize);
  void SetMinimizedState(bool minimized);
  // The owner was minimised (hide) or restored (show again what that hid).
  void OwnerMinimized(bool minimized);
  void OnControlTimer(Control* control, std::uintptr_t id);
  void DestroyWindow();
  // The one way a live window goes, closed by DestroyWindow (its class hears the destroy
  // message and, from the loop, OnFinalMessage; a ShowModal on it answers) or dropped by
  // ~Window (no message: its class is already gone).
  enum class Ending { kClose, kDrop };
  void TearDown(Ending ending);
  bool LayOut();
  bool DeliverNotifications();
  void HandlePointer(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
  void HandleKeyboard(std::uint32_t message, std::uintptr_t wParam);
  void TrackHot(Point point);
  Size ClampToLimits(Size size) const;
  void SendSize(std::uintptr_t kind);

  const std::uint64_t id_;
  std::shared_ptr<MessageLoop> loop_;
  mutable std::mutex mutex_;  // native_, title_, owned_, the notification queue
  std::unique_ptr<NativeWindow> native_;
  std::string title_;
  std::deque<Notification> notifications_;
  std::optional<Rect> pendingBounds_;  // asked for by another thread, not yet applied
  std::uint64_t boundsRequests_ = 0;
  std::atomic<bool> needLayout_{false};

  // The UI thread's.
  WindowSkin skin_;
  std::unique_ptr<Control> root_;
  Window* owner_ = nullptr;
  std::vector<Window*> owned_;  // guarded by mutex_
  bool hiddenByOwner_ = false;
  bool maximized_ = false;
  Rect restoreBounds_;
  bool destroyed_ = false;
  bool shownOnce_ = false;
  bool initSent_ = false;
  // Set once by FirstFrameShown, from the host's thread.
  mutable std::mutex firstFrameMutex_;
  mutable std::condition_variable firstFrameShown_;
  bool firstFrame_ = false;
  int closeCode_ = 0;
  ModalState* modal_ = nullptr;
  int modalWindows_ = 0;  // owned windows in ShowModal now: input is ignored meanwhile
  bool pressWentToOverlay_ = false;
  // The drop shadow, the tooltip and the overlay's popup (window_popups.h).
  const std::unique_ptr<WindowPopups> popups_;

  // Guarded by the tree lock: they point into the tree.
  Control* focus_ = nullptr;
  Control* hot_ = nullptr;
  Control* capture_ = nullptr;
  Control* overlay_ = nullptr;
  std::uint64_t forgetCount_ = 0;
};

// The live windows (created, not yet destroyed), in creation order. The pointers stay valid
// while the windows live; use them on their UI thread. Any thread.
std::vector<Window*> LiveWindows();
// The first live window with exactly this title (ANSI) or class name; null when none.
Window* FindWindowByTitle(std::string_view title);
Window* FindWindowByClassName(std::string_view className);

}  // namespace ui
