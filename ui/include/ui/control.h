// The base of every control of a skinned window: identity, geometry, appearance, state,
// attributes by name, painting and input events.
//
// Thread rules (every window class and its workers rely on them):
// - One recursive lock (TreeMutex) guards every control tree of the process. Every public
//   method takes it, so worker threads may read and change controls directly; painting,
//   layout and input run on the UI thread under the same lock. Notifications are queued by
//   the window and delivered on the UI thread without the lock (ui/window.h).
// - A worker may use a control pointer only while the control is certain to stay in its tree:
//   controls built from the skin and never removed live as long as their window. A control
//   the UI thread may remove (rows of a list rebuilt, tiles of a grid) is reached through a
//   ControlRef, which answers null once the control is gone, and used under the lock:
//   ref.With<Label>([](Label& l) { l.SetText("..."); }). Several calls that must see one
//   state (read a row, then change it) hold a TreeLock around them.
// - Never wait for the UI thread while holding the lock: no Window::SendMessage, no join of a
//   thread that takes the lock. Queued operations (PostMessage, Show, SetBounds, SetTimer)
//   are fine under it.
// - A getter answers the control's state at once; what a setter changed shows at the next
//   paint, which the UI thread does when its loop goes idle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/values.h"

namespace ui {

class Container;
class Control;

std::recursive_mutex& TreeMutex();
using TreeLock = std::lock_guard<std::recursive_mutex>;

// What a window's notification receiver gets. Types are the system's texts: "windowinit",
// "click", "selectchanged", "itemselect", "itemclick", "setfocus", "killfocus",
// "textchanged", "timer".
//
// Order: a window delivers its notifications in the order they were posted. A control's own
// sequence is fixed: a click posts "click" before what the click changes ("selectchanged" of
// an option; a list row's press posts "itemclick" before the list's "itemselect"; see each
// class).
struct Notification {
  std::string type;
  Control* sender = nullptr;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  // Runs on the UI thread, under the tree lock, right after the receiver has handled the
  // notification (or at once when the sender has no window); dropped with the notification
  // when the sender leaves its tree first. An option's click changes its state here, so the
  // "click" handler still reads the state from before the click.
  std::function<void()> afterDelivery = nullptr;
};

enum class EventKind {
  MouseEnter,
  MouseLeave,
  MouseMove,
  ButtonDown,   // left button
  ButtonUp,     // left button; the control that got ButtonDown gets it wherever the pointer is
  DoubleClick,  // left button
  Wheel,        // wheelDelta: +120 per notch away from the user
  SetFocus,
  KillFocus,
  KeyDown,  // key: a virtual-key number below
  Char,     // text: the typed text, ANSI
  Timer,    // key: the timer id
};

// Virtual-key numbers as the system numbers them.
enum Key : int {
  kKeyBack = 0x08,
  kKeyTab = 0x09,
  kKeyEnter = 0x0D,
  kKeyEscape = 0x1B,
  kKeyEnd = 0x23,
  kKeyHome = 0x24,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyDelete = 0x2E,
};
enum Modifier : std::uint32_t { kModShift = 1, kModControl = 2 };

struct Event {
  EventKind kind = EventKind::MouseMove;
  Point point;  // window coordinates, for pointer events
  int key = 0;
  std::uint32_t modifiers = 0;
  std::string text;
  int wheelDelta = 0;
};

// What a control needs of the window it lives in. Implemented by ui::Window.
class ControlHost {
 public:
  virtual ~ControlHost() = default;
  // Repaint `rect` soon, on the UI thread. Any thread.
  virtual void Invalidate(const Rect& rect) = 0;
  // Lay the tree out again before the next paint. Any thread.
  virtual void NeedLayout() = 0;
  // Queue a notification for the window's receiver, delivered on the UI thread. Any thread.
  virtual void PostNotification(Notification notification) = 0;
  // The skin's font `index` (declaration order); the default font for -1 or an unknown index.
  virtual FontSpec Font(int index) const = 0;
  // The folder image files are relative to (host path).
  virtual std::string SkinFolder() const = 0;
  // Moves the keyboard focus (null: none); the controls get KillFocus/SetFocus events.
  virtual void SetFocus(Control* control) = 0;
  virtual Control* Focus() const = 0;
  // `control` leaves the tree: the window drops every reference it holds to it.
  virtual void Forget(Control& control) = 0;
  // While set, the window paints `control` once more over everything else and sends it every
  // pointer event first (an open drop-down list); null ends it. UI thread.
  virtual void SetOverlay(Control* control) = 0;
  virtual Control* Overlay() const = 0;
  // The size ANSI `text` takes on one line in `font` (for layout and caret placement).
  virtual Size MeasureText(std::string_view text, const FontSpec& font) const = 0;
  // The size `text` (rich-text markup when `rich`) takes word-wrapped in `width` pixels by
  // the TextStyle flags `style`; one line's measure where the host cannot wrap.
  virtual Size MeasureTextBlock(std::string_view text, const FontSpec& font, int width, std::uint32_t style,
                                bool rich) const {
    (void)width;
    (void)style;
    (void)rich;
    return MeasureText(text, font);
  }
  // A timer for `control`: a Timer event with `id` every `milliseconds` on the UI thread
  // (restarts a running one); false where the host has no loop. Any thread.
  virtual bool SetTimer(Control* control, std::uintptr_t id, std::uint32_t milliseconds) {
    (void)control;
    (void)id;
    (void)milliseconds;
    return false;
  }
  virtual bool KillTimer(Control* control, std::uintptr_t id) {
    (void)control;
    (void)id;
    return false;
  }
};

class Control {
 public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The class name the system's code compares ("ControlUI", "LabelUI", "ButtonUI",
  // "OptionUI", "TextUI", "EditUI", "ComboUI", "ListUI", ...).
  virtual std::string_view ClassName() const;

  // Sets an attribute by the name and value format skins use, through the attribute table
  // of the control's class (and its bases). False, changing nothing, for an unknown name or
  // a malformed value.
  bool SetAttribute(std::string_view name, std::string_view value);

  std::string Name() const;
  void SetName(std::string_view name);
  std::string Text() const;
  virtual void SetText(std::string_view text);
  std::string ToolTip() const;
  void SetToolTip(std::string_view tip);
  std::uintptr_t Tag() const;
  void SetTag(std::uintptr_t tag);
  // The skin's `userdata` text, kept for the window class.
  std::string UserData() const;
  void SetUserData(std::string_view data);

  // The laid-out rectangle, window coordinates.
  Rect Position() const;
  // Layout: gives the control its rectangle (containers then arrange their children).
  virtual void Arrange(const Rect& rect);
  // The size the control asks of its parent's layout: its fixed width and height, 0 where it
  // stretches.
  virtual Size EstimateSize(Size available) const;

  // Floating controls are placed at FloatPosition, relative to the parent's top-left corner,
  // outside the parent's flow.
  bool IsFloat() const;
  void SetFloat(bool floating);
  Rect FloatPosition() const;
  void SetFloatPosition(const Rect& relative);
  int FixedWidth() const;
  void SetFixedWidth(int width);  // 0: stretch
  int FixedHeight() const;
  void SetFixedHeight(int height);
  Size MinSize() const;
  void SetMinSize(Size size);
  Size MaxSize() const;
  void SetMaxSize(Size size);
  Rect Padding() const;  // space around the control in its parent's flow
  void SetPadding(const Rect& padding);

  Color BkColor() const;
  void SetBkColor(Color color);
  std::string BkImage() const;  // as set, image-string text
  void SetBkImage(std::string_view image);
  int BorderSize() const;
  void SetBorderSize(int size);
  Color BorderColor() const;
  void SetBorderColor(Color color);
  Size BorderRound() const;
  void SetBorderRound(Size round);

  bool IsVisible() const;  // its own flag (an invisible parent hides it too)
  virtual void SetVisible(bool visible);
  // Its own flag. A disabled container keeps input from everything inside it: pointer input
  // stops at the container, and nothing inside posts "click" (see IsInputEnabled).
  bool IsEnabled() const;
  virtual void SetEnabled(bool enabled);
  // True when the control and every container above it are enabled: only then does it act on
  // input.
  bool IsInputEnabled() const;
  bool IsMouseEnabled() const;
  void SetMouseEnabled(bool enabled);
  bool IsHot() const;
  bool IsPushed() const;
  bool IsFocused() const;
  void SetFocus();  // asks the window for the keyboard focus

  Container* Parent() const;
  ControlHost* Host() const;
  // This control or the first descendant named `name`; null when none.
  virtual Control* FindByName(std::string_view name);
  // The deepest visible, mouse-enabled control under `point`; null when none.
  virtual Control* FindAt(Point point);

  // Paints the control (and its children) where it meets the painter's dirty area.
  void Paint(Painter& painter);
  // Delivers an input event; the base keeps the hot, pushed and focused states and turns a
  // press and release inside an enabled control into Activate.
  virtual void HandleEvent(const Event& event);
  // A click: posts "click". False when disabled or invisible.
  virtual bool Activate();

  // Tree membership, kept by containers and windows.
  void Attach(ControlHost* host, Container* parent);

 protected:
  // The parts of Paint, in order; the base paints colour, image, status images, text, border.
  virtual void PaintBackground(Painter& painter);
  virtual void PaintStatusImages(Painter& painter);
  virtual void PaintText(Painter& painter);
  virtual void PaintBorder(Painter& painter);
  virtual void PaintChildren(Painter& painter);

  // Draws an image string over the control; false (and nothing drawn) when it cannot.
  bool DrawImage(Painter& painter, std::string_view image);
  void Invalidate();
  void NeedLayout();
  void Post(std::string_view type, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Posts `type` and runs `afterDelivery` once the window has delivered it (Notification).
  void PostThen(std::string_view type, std::function<void()> afterDelivery);
  // Setters repaint (or lay out again) only when the value changes: pollers set the same
  // value every few milliseconds. Each answers whether it changed the field.
  template <class T, class U>
  bool Change(T& field, const U& value) {
    if (field == value) return false;
    field = value;
    Invalidate();
    return true;
  }
  template <class T, class U>
  bool ChangeLayout(T& field, const U& value) {
    if (field == value) return false;
    field = value;
    NeedLayout();
    return true;
  }
  // Stores an image string once it reads as one (false, nothing changed, when malformed);
  // repaints only when the text differs.
  bool ChangeImage(std::string& field, std::string_view image);
  // The plain accessors in one line each, under the tree lock: a getter answers
  // `Locked(field_)` (a copy taken under the lock); a setter calls `Locked<effect>(field_,
  // value)`, which stores the value as Change (kRepaint), ChangeLayout (kRelayout) or
  // ChangeImage (kImage) does, or only stores it (kStore: a value nothing paints), and answers
  // what they answer. `value` is computed before the lock is taken, so a setter whose value
  // reads another field takes the lock itself first.
  enum StoreEffect { kStore, kRepaint, kRelayout, kImage };
  template <class T>
  T Locked(const T& field) const {
    TreeLock lock(TreeMutex());
    return field;
  }
  template <StoreEffect effect = kStore, class T, class U>
  bool Locked(T& field, const U& value) {
    TreeLock lock(TreeMutex());
    if constexpr (effect == kRepaint) {
      return Change(field, value);
    } else if constexpr (effect == kRelayout) {
      return ChangeLayout(field, value);
    } else if constexpr (effect == kImage) {
      return ChangeImage(field, value);
    } else {
      if (field == value) return false;
      field = value;
      return true;
    }
  }
  void SetHot(bool hot);
  void SetPushed(bool pushed);

 private:
  std::string name_;
  std::string text_;
  std::string toolTip_;
  std::uintptr_t tag_ = 0;
  std::string userData_;
  Rect position_;
  bool float_ = false;
  Rect floatPosition_;
  int fixedWidth_ = 0;
  int fixedHeight_ = 0;
  Size minSize_;
  Size maxSize_{9999, 9999};
  Rect padding_;
  Color bkColor_ = 0;
  std::string bkImage_;
  int borderSize_ = 0;
  Color borderColor_ = 0;
  Size borderRound_;
  bool visible_ = true;
  bool enabled_ = true;
  bool mouseEnabled_ = true;
  bool hot_ = false;
  bool pushed_ = false;
  bool focused_ = false;
  Container* parent_ = nullptr;
  ControlHost* host_ = nullptr;
  // Shared with the ControlRefs to this control; cleared when it is destroyed.
  std::shared_ptr<Control*> anchor_;

  friend class ControlRef;
};

// A handle to a control that goes stale instead of dangling: once the control is destroyed
// (a grid rebuilt, a list emptied) the handle answers null. Tables of controls that worker
// threads use while the UI thread rebuilds them hold ControlRefs, not pointers.
// Copying, assigning and reading a ControlRef object itself is not synchronised: a table
// shared between threads is written under the tree lock.
class ControlRef {
 public:
  ControlRef() = default;
  // A handle to `control` (null: an empty handle). Any thread.
  ControlRef(Control* control);  // NOLINT(google-explicit-constructor): tables assign pointers
  // The control, or null once destroyed. The answer stays valid only while the caller holds
  // the tree lock (taken before the call).
  Control* Get() const;
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(Get());
  }
  // Runs `use(T&)` under the tree lock when the control still lives and is a T; answers
  // whether it ran. The safe way for a worker to touch a control it did not create.
  template <class T = Control, class Use>
  bool With(Use&& use) const {
    TreeLock lock(TreeMutex());
    T* control = As<T>();
    if (control == nullptr) return false;
    use(*control);
    return true;
  }
  // True while the control lives.
  explicit operator bool() const;

 private:
  std::shared_ptr<Control*> anchor_;
};

}  // namespace ui
