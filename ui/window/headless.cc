/*
 * Runs windows, tray icons, the clipboard, the cursor and the folder picker in memory, without a
 * display. They share one Screen behind one mutex. Injected input updates a window's state under
 * that lock, then goes to the window's delegate as posted messages. Invalidate gathers a dirty
 * area, Update paints it into the window's own canvas, and RenderScreen stacks those canvases in
 * z-order. Methods ending in Locked expect the caller to hold the mutex; it is not recursive, so
 * they must not call the methods that take it.
 */
#include "ui/headless.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ansi.h"
#include "platform/sync.h"
#include "ui/messages.h"

namespace ui {

namespace {

// Puts a loop to sleep and wakes it through a single event, as there is no display connection to
// watch.
class HeadlessWaiter : public LoopWaiter {
 public:
  void Wait(std::uint32_t milliseconds) override { event_.Wait(milliseconds); }
  void Wake() override { event_.Set(); }

 private:
  platform::sync::AutoResetEvent event_;
};

class HeadlessWindow;

// Every headless window and the screen's z-order share one lock: raising a window moves
// its neighbours too.
class HeadlessTrayIcon;

// The pointers are not owning: windows and tray icons enter themselves when constructed, and leave
// in Destroy or the destructor, before their memory goes.
struct Screen {
  std::mutex mutex;
  std::vector<HeadlessWindow*> order;  // bottom to top, shown or not
  // No value until a text is first set, which differs from an empty text.
  std::optional<std::string> clipboard;
  std::vector<HeadlessTrayIcon*> trayIcons;  // in creation order
  Point cursor;  // screen pixels
  bool composited = false;
  std::optional<std::string> folderAnswer;
  std::vector<std::string> folderTitles;
};

// Not destroyed at exit, so a window or icon that dies during static destruction can still take
// the lock.
Screen& TheScreen() {
  static Screen* const screen = new Screen();
  return *screen;
}

// One dimension of a resized window, within its limits (0: none); never negative.
int WithinLimits(int extent, int minimum, int maximum) {
  // The maximum is applied after the minimum and wins a conflict: extent 50 with minimum 100 and
  // maximum 80 gives 80.
  if (minimum > 0) extent = std::max(extent, minimum);
  if (maximum > 0) extent = std::min(extent, maximum);
  return std::max(extent, 0);
}

// The bounds a drag of the sizing `edge` gives `start` when the pointer moved by `delta`:
// the opposite edges stay where they are and the size stays within the limits.
Rect ResizedBounds(const Rect& start, int edge, Point delta, Size minimum, Size maximum) {
  // A corner sets one horizontal and one vertical flag. A plain side sets a single flag, so the
  // pointer's movement along the other axis is ignored.
  const bool left = edge == hit::kLeft || edge == hit::kTopLeft || edge == hit::kBottomLeft;
  const bool right = edge == hit::kRight || edge == hit::kTopRight || edge == hit::kBottomRight;
  const bool top = edge == hit::kTop || edge == hit::kTopLeft || edge == hit::kTopRight;
  const bool bottom = edge == hit::kBottom || edge == hit::kBottomLeft || edge == hit::kBottomRight;
  // A left or top edge grows the window when it moves toward negative coordinates, hence the sign:
  // with start 100 to 300, a left drag by 30 gives width 170.
  const int width = WithinLimits(start.width() + (left ? -delta.x : right ? delta.x : 0), minimum.cx, maximum.cx);
  const int height = WithinLimits(start.height() + (top ? -delta.y : bottom ? delta.y : 0), minimum.cy, maximum.cy);
  // The position is derived from the limited size, so the far edge holds still. In the same drag
  // with a minimum width of 190, x becomes 300 - 190 = 110 rather than 130.
  const int x = left ? start.right - width : start.left;
  const int y = top ? start.bottom - height : start.top;
  return {x, y, x + width, y + height};
}

// Stays in the screen's list for as long as it exists, which is how the backend finds it for
// listing and clicks.
class HeadlessTrayIcon : public TrayIcon {
 public:
  explicit HeadlessTrayIcon(const TrayIconParams& params) : params_(params) {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    TheScreen().trayIcons.push_back(this);
  }
  ~HeadlessTrayIcon() override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    std::erase(TheScreen().trayIcons, this);
  }
  void SetTip(std::string_view ansi) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // Written under the lock because TrayIcons copies the tip from whichever thread asks.
    params_.tip = ansi;
  }
  // Under the screen's lock.
  const TrayIconParams& params() const { return params_; }

 private:
  TrayIconParams params_;
};

// A window made of plain state. Geometry, flags and links to other windows are guarded by the
// screen's lock; canvas_ and frameShown_ are used without it, on the UI thread. After Destroy the
// object remains, but it is out of the z-order and neither paints nor takes input.
class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(const NativeWindowParams& params, NativeWindowDelegate& delegate)
      : delegate_(delegate),
        bounds_(params.bounds),
        topmost_(params.topmost),
        title_(params.title),
        owner_(dynamic_cast<HeadlessWindow*>(params.owner)),
        companionOf_(dynamic_cast<HeadlessWindow*>(params.companionOf)),
        doubleClicks_(params.doubleClicks),
        popup_(params.popup),
        inputless_(params.inputless) {
    // Entering the z-order makes the window reachable from other threads, so it happens in the
    // body, after every member has its value.
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    PlaceOnTopLocked();
    // A new companion was just placed on top like any other window; this moves it under the one it
    // goes with.
    KeepCompanionsBelowLocked();
  }

  // Takes the window out of the z-order and clears links to it; does nothing more if Destroy was
  // already called.
  ~HeadlessWindow() override { Destroy(); }

  Rect Bounds() const override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    return bounds_;
  }
  void SetBounds(const Rect& bounds) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // An inverted rectangle collapses to zero size at its left and top: left 10, right 5 becomes
    // 10 to 10.
    const Rect clean{bounds.left, bounds.top, std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom)};
    // A mere move leaves the painted pixels valid; a new size needs a full repaint.
    if (clean.width() != bounds_.width() || clean.height() != bounds_.height()) {
      dirty_ = {0, 0, clean.width(), clean.height()};
    }
    bounds_ = clean;
  }
  bool IsVisible() const override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    return visible_;
  }
  void SetVisible(bool visible, bool activate) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    if (destroyed_) return;
    // Showing a window that is already shown does not repaint it.
    if (visible && !visible_) dirty_ = {0, 0, bounds_.width(), bounds_.height()};
    visible_ = visible;
    // Without `activate` the window appears at its present place in the z-order.
    if (visible && activate) RaiseLocked();
    KeepCompanionsBelowLocked();
  }
  bool IsMinimized() const override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    return minimized_;
  }
  void SetMinimized(bool minimized) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // Update skips minimized windows, so the whole window is marked for painting when it comes
    // back.
    if (minimized_ && !minimized) dirty_ = {0, 0, bounds_.width(), bounds_.height()};
    minimized_ = minimized;
  }
  bool IsTopmost() const override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    return topmost_;
  }
  void SetTopmost(bool topmost) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    topmost_ = topmost;
    // The window may have changed bands, so it is placed again, at the top of the one it now
    // belongs to.
    if (!destroyed_) RaiseLocked();
  }
  void Raise() override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    if (!destroyed_) RaiseLocked();
  }
  std::string Title() const override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    return title_;
  }
  void SetTitle(std::string_view ansi) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    title_ = ansi;
  }
  void SetRoundCorner(Size round) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    round_ = {std::max(0, round.cx), std::max(0, round.cy)};
  }
  Size RoundCorner() const override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    return round_;
  }
  void MakeInvisible() override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // Unlike hiding, this leaves visible_ alone: the window stays in ZOrder but is not painted,
    // composed or given input. Nothing in this class clears either flag.
    invisible_ = true;
    inputless_ = true;
  }
  void Invalidate(const Rect& rect) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // Clipped to the window, so the gathered area stays within the canvas.
    const Rect inside = rect.Intersect({0, 0, bounds_.width(), bounds_.height()});
    dirty_ = dirty_.Union(inside);
  }
  bool Update() override {
    Rect dirty;
    Size size;
    {
      // The lock covers just the taking of the dirty area. Painting runs without it, since the
      // delegate may call methods that lock, such as Invalidate.
      std::lock_guard<std::mutex> lock(TheScreen().mutex);
      if (destroyed_ || !visible_ || minimized_ || invisible_ || dirty_.empty()) return false;
      dirty = dirty_;
      // Emptied before painting, so an area invalidated while painting is kept for the next
      // Update.
      dirty_ = {};
      size = {bounds_.width(), bounds_.height()};
    }
    // A new canvas holds nothing of the previous frame, so all of it is painted whatever was
    // dirty.
    if (!canvas_ || canvas_->size() != size) {
      canvas_ = std::make_unique<Canvas>(size);
      dirty = {0, 0, size.cx, size.cy};
    }
    std::unique_ptr<Painter> painter = canvas_->BeginFrame(dirty);
    delegate_.PaintNative(*painter);
    if (!frameShown_) {
      // Set before the call, so an Update made from within it does not report the first frame
      // again.
      frameShown_ = true;
      delegate_.FirstFrameShown();
    }
    return true;
  }
  void BeginMoveDrag(Point point) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // The release is what ends a drag, so one cannot start unless the button is down.
    if (!buttonDown_) return;
    dragging_ = true;
    grab_ = point;
  }
  void BeginResizeDrag(Point point, int edge) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    if (!buttonDown_) return;
    resizeEdge_ = edge;
    resizeStart_ = bounds_;
    // Kept in screen pixels because a left or top resize moves the window's origin, which would
    // shift a grab point kept in window pixels.
    grab_ = {bounds_.left + point.x, bounds_.top + point.y};
  }
  void SetSizeLimits(Size minimum, Size maximum) override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    // The limits act in resize drags, through ResizedBounds; SetBounds does not consult them.
    minimum_ = minimum;
    maximum_ = maximum;
  }
  void Destroy() override {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    if (destroyed_) return;
    destroyed_ = true;
    visible_ = false;
    std::vector<HeadlessWindow*>& order = TheScreen().order;
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    // Windows that outlive this one drop their links to it, so later restacking does not follow a
    // dangling pointer.
    for (HeadlessWindow* window : order) {
      if (window->owner_ == this) window->owner_ = nullptr;
      if (window->companionOf_ == this) window->companionOf_ = nullptr;
    }
  }

  // Input. Each answers false when the window cannot take input now.
  bool InjectMove(Point point) {
    std::optional<Point> movedTo;
    std::optional<Size> resizedTo;
    std::uintptr_t buttons = 0;
    bool hostDrag = false;
    {
      std::lock_guard<std::mutex> lock(TheScreen().mutex);
      if (!TakesInputLocked()) return false;
      TheScreen().cursor = {bounds_.left + point.x, bounds_.top + point.y};
      if (dragging_) {
        // Brings the grabbed pixel back under the pointer: grabbed at x 10 with the pointer now at
        // x 25, the window moves 15 right, and the same screen position is x 10 again.
        bounds_ = bounds_.Offset(point.x - grab_.x, point.y - grab_.y);
        movedTo = Point{bounds_.left, bounds_.top};
      } else if (resizeEdge_ != 0) {
        // The whole way since the drag began, applied to resizeStart_ rather than to the last
        // step. Movement swallowed by a limit is thus not lost: the edge meets the pointer again
        // when it returns.
        const Point delta{bounds_.left + point.x - grab_.x, bounds_.top + point.y - grab_.y};
        const Rect resized = ResizedBounds(resizeStart_, resizeEdge_, delta, minimum_, maximum_);
        // Dragging a left or top edge can change position and size together; each is reported when
        // it differs from the present bounds.
        if (resized.left != bounds_.left || resized.top != bounds_.top) movedTo = Point{resized.left, resized.top};
        if (resized.width() != bounds_.width() || resized.height() != bounds_.height()) {
          resizedTo = Size{resized.width(), resized.height()};
          dirty_ = {0, 0, resized.width(), resized.height()};
        }
        bounds_ = resized;
      }
      buttons = buttonDown_ ? kLeftButtonFlag : 0;
      hostDrag = dragging_ || resizeEdge_ != 0;
    }
    if (movedTo) delegate_.PostNativeMessage(msg::kMove, 0, PackPoint(*movedTo));
    if (resizedTo) delegate_.PostNativeMessage(msg::kSize, kSizeRestored, PackPoint({resizedTo->cx, resizedTo->cy}));
    // During a drag the delegate learns of the new position or size instead of the pointer's
    // movement.
    if (!hostDrag) delegate_.PostNativeMessage(msg::kMouseMove, buttons, PackPoint(point));
    return true;
  }
  bool InjectButton(std::uint32_t message, Point point) {
    {
      std::lock_guard<std::mutex> lock(TheScreen().mutex);
      if (!TakesInputLocked()) return false;
      TheScreen().cursor = {bounds_.left + point.x, bounds_.top + point.y};
      // A window that did not ask for double clicks gets the second press as an ordinary one.
      if (message == msg::kLButtonDblClk && !doubleClicks_) message = msg::kLButtonDown;
      const bool down = message != msg::kLButtonUp;
      // Popups are told before the press itself is posted.
      if (down) DismissPopupsLocked(this);
      buttonDown_ = down;
      if (!down && (dragging_ || resizeEdge_ != 0)) {
        // The host's move and size loops take the release themselves.
        dragging_ = false;
        resizeEdge_ = 0;
        return true;
      }
    }
    // The flags describe the button after the event, so a release carries 0.
    delegate_.PostNativeMessage(message, message == msg::kLButtonUp ? 0 : kLeftButtonFlag, PackPoint(point));
    return true;
  }
  // Passes wheel, key and character messages on unchanged, provided that the window takes input.
  bool InjectMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    {
      std::lock_guard<std::mutex> lock(TheScreen().mutex);
      if (!TakesInputLocked()) return false;
    }
    delegate_.PostNativeMessage(message, wParam, lParam);
    return true;
  }

  bool ShownLocked() const { return visible_ && !destroyed_; }
  // Where it stands and whether it shows anything there. Under the screen's lock.
  Rect BoundsLocked() const { return bounds_; }
  // Stricter than ShownLocked, which also accepts minimized and invisible windows: RenderScreen
  // uses this one, ZOrder the other.
  bool ShowsLocked() const { return ShownLocked() && !minimized_ && !invisible_; }

  // A press landed on `pressed` (null: on no window): every other shown popup is told it
  // lost the activation, and closes.
  static void DismissPopupsLocked(const HeadlessWindow* pressed) {
    for (HeadlessWindow* window : TheScreen().order) {
      if (window != pressed && window->popup_ && window->ShownLocked()) {
        // Posted with the screen's lock held, so PostNativeMessage must not call back into a
        // window synchronously: the lock would be taken twice.
        window->delegate_.PostNativeMessage(msg::kActivate, 0, 0);
      }
    }
  }
  // Update replaces the canvas without the screen's lock, so holding that lock does not keep this
  // pointer valid.
  const Canvas* canvas() const { return canvas_.get(); }

 private:
  static constexpr std::uintptr_t kLeftButtonFlag = 0x1;

  bool TakesInputLocked() const { return visible_ && !minimized_ && !destroyed_ && !inputless_; }

  // Top of its band: topmost windows above all others.
  void PlaceOnTopLocked() {
    std::vector<HeadlessWindow*>& order = TheScreen().order;
    // Erased first, so a raised window is not listed twice; for a new window this finds nothing.
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    auto at = order.end();
    if (!topmost_) {
      // Goes in front of the first topmost window: raising A in the order A, B, T with T topmost
      // gives B, A, T.
      at = std::find_if(order.begin(), order.end(), [](const HeadlessWindow* w) { return w->topmost_; });
    }
    order.insert(at, this);
  }

  void RaiseLocked() {
    // Companions come last, because moving the window and those it owns would otherwise leave
    // their companions behind.
    PlaceOnTopLocked();
    KeepOwnedAboveLocked();
    KeepCompanionsBelowLocked();
  }

  // Every companion right below the window it goes with.
  static void KeepCompanionsBelowLocked() {
    std::vector<HeadlessWindow*>& order = TheScreen().order;
    // Collected first, since erasing and inserting while iterating over the order would invalidate
    // the iterators.
    std::vector<HeadlessWindow*> companions;
    for (HeadlessWindow* window : order) {
      if (window->companionOf_ != nullptr) companions.push_back(window);
    }
    for (HeadlessWindow* companion : companions) {
      order.erase(std::remove(order.begin(), order.end(), companion), order.end());
      order.insert(std::find(order.begin(), order.end(), companion->companionOf_), companion);
    }
  }

  // Owned windows sit right above their owner, in their present order.
  void KeepOwnedAboveLocked() {
    std::vector<HeadlessWindow*>& order = TheScreen().order;
    std::vector<HeadlessWindow*> owned;
    for (HeadlessWindow* window : order) {
      if (window->owner_ == this) owned.push_back(window);
    }
    // All are taken out before this window's own position is looked up, as erasing shifts it. With
    // O1 and O2 owned by W, the order O1, W, O2 becomes W, O1, O2.
    for (HeadlessWindow* window : owned) order.erase(std::remove(order.begin(), order.end(), window), order.end());
    auto at = std::find(order.begin(), order.end(), this) + 1;
    order.insert(at, owned.begin(), owned.end());
    // Brings along windows owned by the owned ones. The recursion ends because an owner is set at
    // construction, so it exists before what it owns.
    for (HeadlessWindow* window : owned) window->KeepOwnedAboveLocked();
  }

  // Held by reference, so it must outlive the window.
  NativeWindowDelegate& delegate_;
  Rect bounds_;
  bool visible_ = false;
  bool minimized_ = false;
  bool topmost_ = false;
  bool destroyed_ = false;
  std::string title_;
  Size round_;
  // Window pixels still to be painted; Update takes and empties it.
  Rect dirty_;
  // Neither link owns its window; Destroy of the target resets both.
  HeadlessWindow* owner_ = nullptr;
  HeadlessWindow* companionOf_ = nullptr;
  bool doubleClicks_ = false;
  const bool popup_;
  bool inputless_;
  bool invisible_ = false;
  bool frameShown_ = false;  // the UI thread's alone
  bool buttonDown_ = false;
  bool dragging_ = false;
  int resizeEdge_ = 0;  // hit:: sizing answer of a resize drag; 0: none
  Rect resizeStart_;
  Point grab_;  // window pixels for a move drag, screen pixels for a resize drag
  Size minimum_;
  Size maximum_;
  std::unique_ptr<Canvas> canvas_;  // the UI thread's
};

// Null for a window of another backend; the input methods then answer false.
HeadlessWindow* AsHeadless(NativeWindow& window) { return dynamic_cast<HeadlessWindow*>(&window); }

}  // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

// Null when the process runs on another backend, so callers must check it.
HeadlessBackend* HeadlessBackend::Get() { return dynamic_cast<HeadlessBackend*>(&CurrentBackend()); }

std::string_view HeadlessBackend::Name() const { return "headless"; }

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(const NativeWindowParams& params,
                                                                  NativeWindowDelegate& delegate) {
  return std::make_unique<HeadlessWindow>(params, delegate);
}

// Equal to the screen, as no panel takes up part of it.
Rect HeadlessBackend::WorkArea() const { return {0, 0, kScreen.cx, kScreen.cy}; }

Rect HeadlessBackend::ScreenRect() const { return {0, 0, kScreen.cx, kScreen.cy}; }

Point HeadlessBackend::CursorPosition() const {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  return TheScreen().cursor;
}

void HeadlessBackend::SetCursorPosition(Point screenPoint) {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  TheScreen().cursor = screenPoint;
}

bool HeadlessBackend::SetClipboardText(std::string_view ansi) {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  TheScreen().clipboard = std::string(ansi);
  return true;
}

std::optional<std::string> HeadlessBackend::ClipboardText() const {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  return TheScreen().clipboard;
}

bool HeadlessBackend::Composited() const {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  return TheScreen().composited;
}

void HeadlessBackend::SetComposited(bool composited) {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  TheScreen().composited = composited;
}

// Answers before it returns, on the calling thread. `done` runs after the lock is released, so it
// may use windows or the backend.
void HeadlessBackend::PickFolder(NativeWindow*, std::string_view title,
                                 std::function<void(std::optional<std::string>)> done) {
  std::optional<std::string> answer;
  {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    TheScreen().folderTitles.emplace_back(title);
    answer = TheScreen().folderAnswer;
  }
  done(std::move(answer));
}

void HeadlessBackend::SetFolderPickerAnswer(std::optional<std::string> folder) {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  // Stays in force for later pickers until replaced; no value is passed on as no folder chosen.
  TheScreen().folderAnswer = std::move(folder);
}

std::vector<std::string> HeadlessBackend::FolderPickerTitles() const {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  return TheScreen().folderTitles;
}

std::unique_ptr<Canvas> HeadlessBackend::RenderScreen(const Rect& area) const {
  auto screen = std::make_unique<Canvas>(Size{area.width(), area.height()});
  std::vector<std::pair<const Canvas*, Point>> layers;
  {
    std::lock_guard<std::mutex> lock(TheScreen().mutex);
    for (const HeadlessWindow* window : TheScreen().order) {
      // A window that has not been painted yet has no canvas and leaves no trace in the picture.
      if (!window->ShowsLocked() || window->canvas() == nullptr) continue;
      const Rect bounds = window->BoundsLocked();
      // Relative to the area asked for: a window at left 150 in an area starting at 100 lands at
      // 50. The layer points at the window's own canvas, so windows must not be updated or
      // destroyed before composing is done.
      layers.emplace_back(window->canvas(), Point{bounds.left - area.left, bounds.top - area.top});
    }
  }
  for (const auto& [canvas, at] : layers) screen->Compose(*canvas, at);
  return screen;
}

std::unique_ptr<LoopWaiter> HeadlessBackend::CreateWaiter() { return std::make_unique<HeadlessWaiter>(); }

std::unique_ptr<TrayIcon> HeadlessBackend::CreateTrayIcon(const TrayIconParams& params) {
  return std::make_unique<HeadlessTrayIcon>(params);
}

std::vector<HeadlessBackend::TrayIconState> HeadlessBackend::TrayIcons() const {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  std::vector<TrayIconState> icons;
  for (const HeadlessTrayIcon* icon : TheScreen().trayIcons) icons.push_back({icon->params().iconId, icon->params().tip});
  return icons;
}

bool HeadlessBackend::ClickTrayIcon(std::uint32_t iconId, std::uint32_t mouseMessage) {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  for (const HeadlessTrayIcon* icon : TheScreen().trayIcons) {
    const TrayIconParams& params = icon->params();
    // Ids need not be unique: an icon without an owner is passed over, and the first match in
    // creation order takes the click.
    if (params.iconId != iconId || params.owner == nullptr) continue;
    // Clicking an icon is a press outside every window, so all shown popups are dismissed, ahead
    // of the icon's own message.
    HeadlessWindow::DismissPopupsLocked(nullptr);
    params.owner->PostNativeMessage(params.message, params.iconId, static_cast<std::intptr_t>(mouseMessage));
    return true;
  }
  return false;
}

void HeadlessBackend::PressDesktop() {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  HeadlessWindow::DismissPopupsLocked(nullptr);
}

bool HeadlessBackend::PointerMove(NativeWindow& window, Point point) {
  HeadlessWindow* w = AsHeadless(window);
  return w != nullptr && w->InjectMove(point);
}

bool HeadlessBackend::PointerDown(NativeWindow& window, Point point) {
  HeadlessWindow* w = AsHeadless(window);
  return w != nullptr && w->InjectButton(msg::kLButtonDown, point);
}

bool HeadlessBackend::PointerUp(NativeWindow& window, Point point) {
  HeadlessWindow* w = AsHeadless(window);
  return w != nullptr && w->InjectButton(msg::kLButtonUp, point);
}

bool HeadlessBackend::DoubleClick(NativeWindow& window, Point point) {
  HeadlessWindow* w = AsHeadless(window);
  // Sends the full sequence of two presses and two releases, and stops at the first one the window
  // does not take, for example when it was hidden in between.
  return w != nullptr && w->InjectButton(msg::kLButtonDown, point) && w->InjectButton(msg::kLButtonUp, point) &&
         w->InjectButton(msg::kLButtonDblClk, point) && w->InjectButton(msg::kLButtonUp, point);
}

bool HeadlessBackend::Wheel(NativeWindow& window, Point point, int delta) {
  HeadlessWindow* w = AsHeadless(window);
  // The signed delta goes into the high word. Passing through 16 unsigned bits keeps the sign from
  // spreading upward: -120 is 0xFF88 and gives 0xFF880000.
  const auto packedDelta = static_cast<std::uintptr_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(
                               std::clamp(delta, -32768, 32767))))
                           << 16;
  return w != nullptr && w->InjectMessage(msg::kMouseWheel, packedDelta, PackPoint(point));
}

bool HeadlessBackend::KeyDown(NativeWindow& window, int key) {
  HeadlessWindow* w = AsHeadless(window);
  // Just the low byte of the key is sent: 0x141 arrives as 0x41.
  return w != nullptr && w->InjectMessage(msg::kKeyDown, static_cast<std::uintptr_t>(key & 0xFF), 0);
}

bool HeadlessBackend::TypeText(NativeWindow& window, std::string_view ansi) {
  HeadlessWindow* w = AsHeadless(window);
  if (w == nullptr) return false;
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    std::uintptr_t character = static_cast<unsigned char>(ansi[i]);
    // A two-byte character goes out as one message with its lead byte high: 0xB0 0xA1 becomes
    // 0xB0A1. A lead byte at the very end of the text is sent alone.
    if (platform::ansi::IsLeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size()) {
      character = (character << 8) | static_cast<unsigned char>(ansi[++i]);
    }
    // Characters before the refused one have already been posted.
    if (!w->InjectMessage(msg::kChar, character, 0)) return false;
  }
  return true;
}

// From bottom to top, so the last entry is the uppermost window.
std::vector<NativeWindow*> HeadlessBackend::ZOrder() const {
  std::lock_guard<std::mutex> lock(TheScreen().mutex);
  std::vector<NativeWindow*> shown;
  for (HeadlessWindow* window : TheScreen().order) {
    if (window->ShownLocked()) shown.push_back(window);
  }
  return shown;
}

// Null until the window's first painted Update. A later Update after a resize replaces the canvas,
// so the pointer should not be kept.
const Canvas* HeadlessBackend::CanvasOf(const NativeWindow& window) const {
  const auto* w = dynamic_cast<const HeadlessWindow*>(&window);
  return w != nullptr ? w->canvas() : nullptr;
}

}  // namespace ui
