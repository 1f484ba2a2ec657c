// The window's life, geometry and messages. Input routing is in window_input.cc, the
// control host and the idle work in window_host.cc, the popups beside it in window_popups.cc.
#include "ui/window.h"

#include <algorithm>
#include <condition_variable>
#include <utility>

#include "platform/fs.h"
#include "platform/windows.h"
#include "window/window_popups.h"
#include "window/window_registry.h"

namespace ui {

namespace {

// Where a press outside every overlay lands: far beyond any control.
constexpr Point kOutside{-32000, -32000};

}  // namespace

// Lives on the stack of ShowModal. DestroyWindow fills it through modal_ and then drops the
// pointer, so modal_ must not outlast that call.
struct Window::ModalState {
  bool done = false;
  int code = -1;
};

Window::Window() : id_(window_registry::Add(this)), popups_(std::make_unique<WindowPopups>(*this, id_)) {}

Window::~Window() {
  if (native_ != nullptr && !destroyed_) TearDown(Ending::kDrop);
  {
    TreeLock lock(TreeMutex());
    root_.reset();
    focus_ = hot_ = capture_ = overlay_ = nullptr;
  }
  window_registry::Remove(id_);
}

std::string Window::WindowClassName() const { return "KestroWindow"; }
std::uint32_t Window::ClassStyle() const { return 0; }
std::string Window::SkinFolder() const { return platform::fs::InstallDirectory() + "Skin"; }
// A file name takes precedence over SkinText. If both are empty, BuildSkin still succeeds and the
// window has no control tree.
std::string Window::SkinFile() const { return {}; }
std::string Window::SkinText() const { return {}; }
void Window::InitWindow() {}
void Window::OnNotify(const Notification&) {}
void Window::OnFinalMessage() {}

// The handled flag decides, not the answer: a custom handler that returns 0 with handled set still
// keeps the message from DefaultHandling. One that claims kCreate therefore keeps BuildSkin from
// running.
std::intptr_t Window::HandleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  bool handled = false;
  const std::intptr_t answer = HandleCustomMessage(message, wParam, lParam, handled);
  if (handled) return answer;
  return DefaultHandling(message, wParam, lParam);
}

std::intptr_t Window::HandleCustomMessage(std::uint32_t, std::uintptr_t, std::intptr_t, bool& handled) {
  handled = false;
  return 0;
}

std::intptr_t Window::DefaultHandling(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case msg::kCreate:
      return BuildSkin() ? 0 : -1;
    case msg::kSize:
      NeedLayout();
      if (NativeWindow* native = Native()) native->SetRoundCorner(skin_.roundCorner);
      return 0;
    case msg::kClose:
      closeCode_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
      DestroyWindow();
      return 0;
    case msg::kSysCommand:
      switch (wParam & 0xFFF0) {
        case syscmd::kClose:
          return HandleMessage(msg::kClose, 0, 0);
        case syscmd::kMinimize:
          ApplyShowCommand(show::kMinimize);
          return 0;
        case syscmd::kMaximize:
          ApplyShowCommand(show::kShowMaximized);
          return 0;
        case syscmd::kRestore:
          ApplyShowCommand(show::kRestore);
          return 0;
        default:
          return 0;
      }
    case msg::kNcHitTest:
      return HitTest(UnpackPoint(lParam));
    case msg::kActivate:
      if (wParam == 0) {
        // The window lost the activation to a press elsewhere on the desktop: an open
        // overlay closes as it does for any press outside it.
        TreeLock lock(TreeMutex());
        if (overlay_ != nullptr) {
          Event outside;
          outside.kind = EventKind::ButtonDown;
          outside.point = kOutside;
          overlay_->HandleEvent(outside);
        }
        popups_->HideTooltip();
      }
      return 0;
    case msg::kTimer:
      OnControlTimer(reinterpret_cast<Control*>(lParam), wParam);
      return 0;
    case msg::kMouseMove:
    case msg::kLButtonDown:
    case msg::kLButtonUp:
    case msg::kLButtonDblClk:
    case msg::kMouseWheel:
      HandlePointer(message, wParam, lParam);
      return 0;
    case msg::kKeyDown:
    case msg::kChar:
      HandleKeyboard(message, wParam);
      return 0;
    default:
      return 0;
  }
}

bool Window::Create(Window* owner, std::string_view title, std::uint32_t style, std::uint32_t exStyle,
                    const Rect& rect) {
  if (loop_ != nullptr) return false;
  loop_ = MessageLoop::ForCurrentThread();
  const Rect work = CurrentBackend().WorkArea();
  const bool defaultSize = rect.empty();
  NativeWindowParams params;
  params.title = std::string(title);
  params.bounds = defaultSize ? Rect{work.left, work.top, work.left + kFallbackSize.cx, work.top + kFallbackSize.cy}
                              : rect;
  params.owner = owner != nullptr ? owner->Native() : nullptr;
  params.topmost = (exStyle & exstyle::kTopmost) != 0;
  params.toolWindow = (exStyle & exstyle::kToolWindow) != 0;
  params.doubleClicks = (ClassStyle() & classstyle::kDoubleClicks) != 0;
  params.popup = (exStyle & exstyle::kPopupMenu) != 0;
  {
    std::unique_ptr<NativeWindow> native = CurrentBackend().CreateNativeWindow(params, *this);
    std::lock_guard<std::mutex> lock(mutex_);
    native_ = std::move(native);
    title_ = params.title;
  }
  popups_->Open(loop_, *this);
  if (owner != nullptr && owner->Native() != nullptr) {
    owner_ = owner;
    std::lock_guard<std::mutex> lock(owner->mutex_);
    owner->owned_.push_back(this);
  }
  window_registry::SetLive(id_, true);
  // Other processes (a second start of the program) find the window by its title.
  platform::windows::RegisterWindow(id_, params.title);
  loop_->AddClient(this);

  if (HandleMessage(msg::kCreate, 0, 0) == -1) {
    DestroyWindow();
    return false;
  }
  if (defaultSize && skin_.size.cx > 0 && skin_.size.cy > 0) {
    native_->SetBounds({params.bounds.left, params.bounds.top, params.bounds.left + skin_.size.cx,
                        params.bounds.top + skin_.size.cy});
  }
  native_->SetSizeLimits(skin_.minInfo, skin_.maxInfo);
  // A transparent frame (the home frame) is never seen and never pressed.
  if (skin_.bkTrans) native_->MakeInvisible();
  popups_->CreateShadow(owner_ != nullptr ? owner_->Native() : nullptr);
  const Rect bounds = native_->Bounds();
  const Size limited = ClampToLimits({bounds.width(), bounds.height()});
  native_->SetBounds({bounds.left, bounds.top, bounds.left + limited.cx, bounds.top + limited.cy});
  InitWindow();
  SendSize(kSizeRestored);
  if ((style & style::kVisible) != 0) ApplyShowCommand(show::kShow);
  return true;
}

bool Window::BuildSkin() {
  const std::string file = SkinFile();
  const std::string text = file.empty() ? SkinText() : std::string();
  if (file.empty() && text.empty()) return true;
  std::string error;
  // Loading and parsing happen before the tree lock is taken, so workers are not held up by them.
  std::optional<WindowSkin> skin = file.empty() ? ParseSkin(text, error) : LoadSkin(SkinFolder(), file, error);
  if (!skin || skin->root == nullptr) return false;
  skin_ = std::move(*skin);
  TreeLock lock(TreeMutex());
  // The root moves out to root_, while skin_ keeps the sizes, limits and other window settings for
  // later use.
  root_ = std::move(skin_.root);
  root_->Attach(this, nullptr);
  return true;
}

void Window::DestroyWindow() {
  if (native_ == nullptr || destroyed_) return;
  TearDown(Ending::kClose);
}

void Window::TearDown(Ending ending) {
  // The owned windows go first, each with the messages of a close.
  for (Window* owned : [&] {
         std::lock_guard<std::mutex> lock(mutex_);
         return owned_;
       }()) {
    owned->DestroyWindow();
  }
  if (ending == Ending::kClose) HandleMessage(msg::kDestroy, 0, 0);
  destroyed_ = true;
  {
    TreeLock lock(TreeMutex());
    focus_ = hot_ = capture_ = overlay_ = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    notifications_.clear();
  }
  loop_->RemoveClient(this);
  popups_->Close();
  native_->Destroy();
  window_registry::SetLive(id_, false);
  platform::windows::UnregisterWindow(id_);
  if (owner_ != nullptr) {
    std::lock_guard<std::mutex> lock(owner_->mutex_);
    std::erase(owner_->owned_, this);
  }
  if (ending == Ending::kDrop) return;
  if (modal_ != nullptr) {
    modal_->done = true;
    modal_->code = closeCode_;
    modal_ = nullptr;
  }
  const std::uint64_t id = id_;
  loop_->PostTask([id] {
    if (Window* window = window_registry::Existing(id)) window->OnFinalMessage();
  });
}

bool Window::OnUiThread() const { return loop_ != nullptr && loop_->IsLoopThread(); }

// Runs the operation at once on the loop's thread or before Create; from another thread it queues
// it and returns without waiting. A queued operation is dropped if the object is gone by then, but
// it does run for a closed window whose object remains, so operations test destroyed_ themselves.
void Window::RunOnUi(std::function<void()> operation) {
  if (loop_ == nullptr || loop_->IsLoopThread()) {
    operation();
    return;
  }
  const std::uint64_t id = id_;
  loop_->PostTask([id, operation = std::move(operation)] {
    if (window_registry::Existing(id) != nullptr) operation();
  });
}

void Window::ShowWindow(int command) {
  RunOnUi([this, command] { ApplyShowCommand(command); });
}

void Window::Show(bool show, bool focus) {
  // The focus argument matters for showing only: Show(true, false) gives kShowNoActivate, while
  // Show(false, true) is a plain hide.
  ShowWindow(show ? (focus ? show::kShow : show::kShowNoActivate) : show::kHide);
}

void Window::PrepareHidden() {
  RunOnUi([this] {
    if (native_ == nullptr || destroyed_ || shownOnce_) return;
    shownOnce_ = true;
    NeedLayout();
  });
}

void Window::ApplyShowCommand(int command) {
  if (native_ == nullptr || destroyed_) return;
  const bool wasVisible = native_->IsVisible();
  switch (command) {
    case show::kHide:
      if (!wasVisible) return;
      native_->SetVisible(false, false);
      HandleMessage(msg::kShowWindow, 0, 0);
      return;
    case show::kShowMinimized:
    case show::kMinimize:
      if (!wasVisible) native_->SetVisible(true, false);
      if (!native_->IsMinimized()) SetMinimizedState(true);
      break;
    case show::kShowMaximized:
      popups_->ShowShadowBelow();
      if (native_->IsMinimized()) SetMinimizedState(false);
      if (!maximized_) {
        restoreBounds_ = native_->Bounds();
        const Rect work = CurrentBackend().WorkArea();
        const Size size = ClampToLimits({work.width(), work.height()});
        native_->SetBounds({work.left, work.top, work.left + size.cx, work.top + size.cy});
        maximized_ = true;
        SendSize(kSizeMaximized);
      }
      native_->SetVisible(true, true);
      break;
    case show::kShowNormal:
    case show::kRestore:
      popups_->ShowShadowBelow();
      if (native_->IsMinimized()) {
        SetMinimizedState(false);
      } else if (maximized_) {
        maximized_ = false;
        native_->SetBounds(restoreBounds_);
        SendSize(kSizeRestored);
      }
      native_->SetVisible(true, true);
      break;
    case show::kShowNoActivate:
      native_->SetVisible(true, false);
      break;
    default:
      popups_->ShowShadowBelow();
      native_->SetVisible(true, true);
      break;
  }
  if (!wasVisible) {
    shownOnce_ = true;
    NeedLayout();
    HandleMessage(msg::kShowWindow, 1, 0);
  }
}

void Window::SetMinimizedState(bool minimized) {
  native_->SetMinimized(minimized);
  // The list is copied so that no lock is held while the owned windows react. RunOnUi is used
  // because an owned window belongs to the loop of the thread that created it.
  for (Window* owned : [&] {
         std::lock_guard<std::mutex> lock(mutex_);
         return owned_;
       }()) {
    owned->RunOnUi([owned, minimized] { owned->OwnerMinimized(minimized); });
  }
  if (!minimized) native_->Raise();
  // A window that was maximized before it was minimized reports kSizeMaximized when it comes back,
  // not kSizeRestored.
  SendSize(minimized ? kSizeMinimized : (maximized_ ? kSizeMaximized : kSizeRestored));
}

// Hides an owned window together with its owner and brings it back later. hiddenByOwner_ marks the
// windows hidden this way, so one that was already hidden stays hidden when the owner returns. The
// return does not activate the window.
void Window::OwnerMinimized(bool minimized) {
  if (native_ == nullptr || destroyed_) return;
  if (minimized && native_->IsVisible()) {
    hiddenByOwner_ = true;
    ApplyShowCommand(show::kHide);
  } else if (!minimized && hiddenByOwner_) {
    hiddenByOwner_ = false;
    ApplyShowCommand(show::kShowNoActivate);
    native_->Raise();
  }
}

// The close is posted, so a handler can call this and finish its own work before the window goes.
void Window::Close(int code) { PostMessage(msg::kClose, static_cast<std::uintptr_t>(code), 0); }

void Window::CenterWindow() {
  RunOnUi([this] {
    if (native_ == nullptr || destroyed_) return;
    const Rect work = CurrentBackend().WorkArea();
    Rect over = work;
    if (owner_ != nullptr && owner_->IsVisible() && !owner_->IsMinimized()) over = owner_->WindowRect();
    const Rect bounds = native_->Bounds();
    // With an owner from 100 to 500 and a window 200 wide, left is 100 + (400 - 200) / 2 = 200.
    int left = over.left + (over.width() - bounds.width()) / 2;
    int top = over.top + (over.height() - bounds.height()) / 2;
    // The work area's left edge is applied last, so a window wider than the work area starts at
    // that edge and runs over on the right. The top edge works the same way.
    left = std::max(work.left, std::min(left, work.right - bounds.width()));
    top = std::max(work.top, std::min(top, work.bottom - bounds.height()));
    Move({left, top});
  });
}

void Window::Move(Point topLeft) {
  const Rect bounds = WindowRect();
  // Shifts the current rectangle by the difference, so the size stays. kMove is sent even when the
  // position does not change.
  RequestBounds(bounds.Offset(topLeft.x - bounds.left, topLeft.y - bounds.top), true, false);
}

void Window::Resize(Size size) {
  const Size limited = ClampToLimits(size);
  const Rect bounds = WindowRect();
  // Keeps the top left corner and sends kSize even when the size does not change.
  RequestBounds({bounds.left, bounds.top, bounds.left + limited.cx, bounds.top + limited.cy}, false, true);
}

void Window::SetBounds(const Rect& bounds) {
  const Size limited = ClampToLimits({bounds.width(), bounds.height()});
  // Neither message is forced here: ApplyBounds sends kMove or kSize according to what really
  // changed.
  RequestBounds({bounds.left, bounds.top, bounds.left + limited.cx, bounds.top + limited.cy}, false, false);
}

void Window::Raise() {
  RunOnUi([this] {
    if (native_ == nullptr || destroyed_) return;
    popups_->ShowShadowBelow();
    native_->Raise();
  });
}

// On the UI thread the bounds are applied before this returns. From a worker the target is noted
// in pendingBounds_ and applied later, and until then WindowRect answers with the target, so a
// worker reads back what it has just set.
void Window::RequestBounds(const Rect& target, bool alwaysMove, bool alwaysSize) {
  if (loop_ == nullptr || OnUiThread()) {
    ApplyBounds(target, alwaysMove, alwaysSize);
    return;
  }
  std::uint64_t request = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (native_ == nullptr) return;
    pendingBounds_ = target;
    request = ++boundsRequests_;
  }
  RunOnUi([this, target, alwaysMove, alwaysSize, request] {
    // Applied without holding mutex_, because the handlers of kMove and kSize may call WindowRect,
    // which locks it.
    ApplyBounds(target, alwaysMove, alwaysSize);
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the latest request clears the pending bounds: with requests 1 and 2 queued, the task of
    // 1 finds the counter at 2 and leaves the newer target in place.
    if (boundsRequests_ == request) pendingBounds_.reset();
  });
}

void Window::ApplyBounds(const Rect& target, bool alwaysMove, bool alwaysSize) {
  if (native_ == nullptr || destroyed_) return;
  const Rect before = native_->Bounds();
  // The native window changes before the messages go out, so handlers already see the new bounds.
  native_->SetBounds(target);
  if (alwaysMove || before.left != target.left || before.top != target.top) {
    HandleMessage(msg::kMove, 0, PackPoint({target.left, target.top}));
  }
  if (alwaysSize || before.width() != target.width() || before.height() != target.height()) {
    SendSize(maximized_ ? kSizeMaximized : kSizeRestored);
  }
}

// A limit of 0 or less means no limit on that side. The maximum is applied after the minimum and
// wins if they conflict: width 100 with minimum 200 and maximum 150 becomes 200 and then 150.
Size Window::ClampToLimits(Size size) const {
  Size limited{std::max(0, size.cx), std::max(0, size.cy)};
  if (skin_.minInfo.cx > 0) limited.cx = std::max(limited.cx, skin_.minInfo.cx);
  if (skin_.minInfo.cy > 0) limited.cy = std::max(limited.cy, skin_.minInfo.cy);
  if (skin_.maxInfo.cx > 0) limited.cx = std::min(limited.cx, skin_.maxInfo.cx);
  if (skin_.maxInfo.cy > 0) limited.cy = std::min(limited.cy, skin_.maxInfo.cy);
  return limited;
}

void Window::SendSize(std::uintptr_t kind) {
  // The size is read from the native window, so callers change its bounds first.
  const Rect bounds = native_->Bounds();
  HandleMessage(msg::kSize, kind, PackPoint({bounds.width(), bounds.height()}));
}

void Window::SetTopmost(bool topmost) {
  if (NativeWindow* native = Native()) native->SetTopmost(topmost);
}

NativeWindow* Window::Native() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return native_.get();
}

Rect Window::WindowRect() const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (native_ == nullptr) return {};
  // A target set by a worker and not yet applied counts before the native bounds. Before Create
  // the answer is an empty rectangle.
  return pendingBounds_ ? *pendingBounds_ : native_->Bounds();
}

bool Window::IsVisible() const {
  NativeWindow* native = Native();
  return native != nullptr && native->IsVisible();
}

bool Window::IsMinimized() const {
  NativeWindow* native = Native();
  return native != nullptr && native->IsMinimized();
}

std::string Window::Title() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return native_ != nullptr ? native_->Title() : title_;
}

void Window::SetTitle(std::string_view title) {
  std::lock_guard<std::mutex> lock(mutex_);
  title_ = std::string(title);
  // Until the native window exists just title_ is kept; afterwards the entry by which other
  // processes find the window has to follow as well.
  if (native_ != nullptr) {
    native_->SetTitle(title);
    platform::windows::RetitleWindow(id_, title);
  }
}

int Window::ShowModal() {
  // Has to be called on the UI thread, since it runs that thread's loop until the window closes.
  if (!OnUiThread() || native_ == nullptr || destroyed_) return -1;
  ModalState state;
  modal_ = &state;
  // The owner takes no input while its modal window is up, as on any desktop.
  const std::uint64_t ownerId = owner_ != nullptr ? owner_->id_ : 0;
  // A counter and not a flag, so several modal windows and folder pickers can hold the owner at
  // once.
  if (owner_ != nullptr) ++owner_->modalWindows_;
  ApplyShowCommand(show::kShowNormal);
  // The window may be gone (and deleted by its class) when the loop ends: only `state` and
  // the loop are used afterwards.
  const std::shared_ptr<MessageLoop> loop = loop_;
  const bool closed = loop->RunUntil([&state] { return state.done; });
  // The owner is looked up by id because it may have been deleted while the loop ran.
  if (ownerId != 0) {
    if (Window* owner = window_registry::Existing(ownerId)) --owner->modalWindows_;
  }
  // The loop ended before the window closed, for example by a quit. modal_ must let go of the
  // state on this stack before the return.
  if (!closed) {
    modal_ = nullptr;
    return -1;
  }
  return state.code;
}

// True means that the message was queued, not that it was handled: the task checks again when it
// runs and drops the message if the window has closed in between.
bool Window::PostMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (loop_ == nullptr || window_registry::Live(id_) == nullptr) return false;
  const std::uint64_t id = id_;
  loop_->PostTask([id, message, wParam, lParam] {
    if (Window* window = window_registry::Live(id)) window->HandleMessage(message, wParam, lParam);
  });
  return true;
}

namespace {

// The answer a sender waits for; it is given (0 if the message never ran) when the queued
// task that carries it is destroyed.
struct SendReply {
  std::mutex mutex;
  std::condition_variable answered;
  bool done = false;
  std::intptr_t answer = 0;
};

// The signal sits in the destructor, so a sender wakes even if the loop discards the task without
// running it. The task holds this object through a shared pointer, so copies of the task do not
// signal early; the last one to go does.
struct SendCompletion {
  explicit SendCompletion(std::shared_ptr<SendReply> r) : reply(std::move(r)) {}
  SendCompletion(const SendCompletion&) = delete;
  SendCompletion& operator=(const SendCompletion&) = delete;
  ~SendCompletion() {
    std::lock_guard<std::mutex> lock(reply->mutex);
    reply->done = true;
    reply->answered.notify_all();
  }
  std::shared_ptr<SendReply> reply;
};

}  // namespace

std::intptr_t Window::SendMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (loop_ == nullptr || window_registry::Live(id_) == nullptr) return 0;
  // On the loop's own thread the message is handled directly; waiting there for a queued task
  // would block the thread that has to run it.
  if (loop_->IsLoopThread()) return HandleMessage(message, wParam, lParam);
  auto reply = std::make_shared<SendReply>();
  {
    // The inner block ends the sender's own reference before the wait. If it were still held, the
    // completion would not be destroyed and the wait would not end.
    auto completion = std::make_shared<SendCompletion>(reply);
    const std::uint64_t id = id_;
    loop_->PostTask([id, message, wParam, lParam, completion] {
      Window* window = window_registry::Live(id);
      const std::intptr_t answer = window != nullptr ? window->HandleMessage(message, wParam, lParam) : 0;
      // The answer is stored under the mutex; done follows when the completion is destroyed, after
      // this lock has been released.
      std::lock_guard<std::mutex> lock(completion->reply->mutex);
      completion->reply->answer = answer;
    });
  }
  std::unique_lock<std::mutex> lock(reply->mutex);
  // The condition also covers a reply that was given before the wait began.
  reply->answered.wait(lock, [&] { return reply->done; });
  return reply->answer;
}

bool Window::SetTimer(Control* control, std::uintptr_t id, std::uint32_t milliseconds) {
  // No timer is started before Create or once the window has closed. A null control makes the
  // timer the window's own.
  if (loop_ == nullptr || window_registry::Live(id_) == nullptr) return false;
  loop_->SetTimer(this, control, id, milliseconds);
  return true;
}

bool Window::KillTimer(Control* control, std::uintptr_t id) {
  return loop_ != nullptr && loop_->KillTimer(this, control, id);
}

void Window::OnTimerElapsed(Control* control, std::uintptr_t id) {
  if (control == nullptr && id == WindowPopups::kTooltipTimer) {
    popups_->ShowTooltip();
    return;
  }
  HandleMessage(msg::kTimer, id, reinterpret_cast<std::intptr_t>(control));
}

// Waits for the backend's folder picker in a nested loop, so the UI thread goes on serving
// messages. The result is empty if the picker gives no folder or the loop ends before it answers.
std::optional<std::string> Window::BrowseForFolder(std::string_view title) {
  if (!OnUiThread() || native_ == nullptr || destroyed_) return std::nullopt;
  struct Answer {
    std::mutex mutex;
    bool done = false;
    std::optional<std::string> folder;
  };
  // Shared with the callback, which may still run after this call has returned if the loop ended
  // early.
  auto answer = std::make_shared<Answer>();
  const std::shared_ptr<MessageLoop> loop = loop_;
  // The window takes no input while its picker is up, as under any modal window it owns.
  ++modalWindows_;
  const std::uint64_t id = id_;
  CurrentBackend().PickFolder(native_.get(), title, [answer, loop](std::optional<std::string> folder) {
    {
      std::lock_guard<std::mutex> lock(answer->mutex);
      answer->folder = std::move(folder);
      answer->done = true;
    }
    // The answer is stored and its lock released before the wake, so the loop's check finds done
    // set and can take the mutex.
    loop->Wake();
  });
  loop->RunUntil([&answer] {
    std::lock_guard<std::mutex> lock(answer->mutex);
    return answer->done;
  });
  // The window may have been deleted while the picker was up, so it is looked up by id and not
  // reached through this.
  if (Window* window = window_registry::Existing(id)) --window->modalWindows_;
  std::lock_guard<std::mutex> lock(answer->mutex);
  return answer->folder;
}

void Window::PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // Messages from the native side are queued, so they are handled in a later task and not inside
  // the caller's own call.
  PostMessage(message, wParam, lParam);
}

std::string Window::ShownToolTip() const { return popups_->ShownToolTip(); }

}  // namespace ui
