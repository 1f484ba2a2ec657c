/*
 * Plays the user of a window on the headless UI backend: it injects pointer, wheel and keyboard
 * input, reads control properties as text and renders pixels. Actions on a control find its
 * window, take the control's centre if a hit test there reaches it, and pass that point to the
 * backend. They then run the calling thread's message loop until idle, so that the effects can be
 * checked on return. Input functions return false when there is no backend or native window. The
 * tree lock taken for lookups here is released before input is injected.
 */
#include "testing/ui_driver.h"

#include <cstdio>
#include <functional>
#include <map>

#include "ui/animation.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/headless.h"
#include "ui/list.h"
#include "ui/message_loop.h"
#include "ui/option.h"
#include "ui/progress.h"
#include "ui/text.h"

namespace testing_support {

namespace {

// Integer division rounds down: edges at 10 and 15 give 12.
ui::Point Centre(const ui::Rect& rect) { return {rect.left + rect.width() / 2, rect.top + rect.height() / 2}; }

// The headless backend and the window's native window, when input can be injected.
struct Target {
  ui::HeadlessBackend* backend = nullptr;
  ui::NativeWindow* native = nullptr;
  // Both pointers are dereferenced by the input functions, so each tests this first.
  explicit operator bool() const { return backend != nullptr && native != nullptr; }
};

Target TargetOf(ui::Window& window) { return {ui::HeadlessBackend::Get(), window.Native()}; }

// The control's centre, when the pointer there reaches the control (or a part of it).
std::optional<ui::Point> Reachable(ui::Window& window, const ui::Control& control) {
  // Keeps the tree still between reading the position and the hit test. The lock ends with this
  // function, so the point is a snapshot that later layout can outdate.
  ui::TreeLock lock(ui::TreeMutex());
  const ui::Rect rect = control.Position();
  if (rect.empty() || window.Root() == nullptr) return std::nullopt;
  const ui::Point centre = Centre(rect);
  // The hit may be a nested child, so the climb through its parents looks for the control itself.
  // If something outside the control covers its centre, the climb passes the root without a match
  // and the result is nullopt.
  for (const ui::Control* hit = window.Root()->FindAt(centre); hit != nullptr; hit = hit->Parent()) {
    if (hit == &control) return centre;
  }
  return std::nullopt;
}

bool ClickThere(ui::Window& window, ui::Point point) {
  Target target = TargetOf(window);
  if (!target) return false;
  // The move comes first, as with a real mouse, and a step that fails skips the rest. The loop
  // still runs afterwards to handle whatever was sent.
  const bool ok = target.backend->PointerMove(*target.native, point) &&
                  target.backend->PointerDown(*target.native, point) &&
                  target.backend->PointerUp(*target.native, point);
  RunUntilIdle();
  return ok;
}

std::string RectText(const ui::Rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::string ColorText(ui::Color color) {
  // Zero-padded to eight hex digits, so 0xFF reads "#000000FF": nine characters and a NUL fit.
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(color));
  return text;
}

std::string BoolText(bool value) { return value ? "true" : "false"; }

std::string FontText(const ui::Control& control, int index) {
  const ui::ControlHost* host = control.Host();
  // A control not attached to a host reports a default FontSpec. The text is index, face and size,
  // then the styles that are on, such as "1 Sans 12 bold".
  const ui::FontSpec font = host != nullptr ? host->Font(index) : ui::FontSpec{};
  return std::to_string(index) + " " + font.face + " " + std::to_string(font.size) + (font.bold ? " bold" : "") +
         (font.italic ? " italic" : "") + (font.underline ? " underline" : "");
}

using Getter = std::function<std::optional<std::string>(const ui::Control&)>;

// Wraps a reader for one class as a Getter for any control. A control of another class yields
// nullopt, which Property takes as a cue to try the next entry of that name; derived classes pass
// the cast.
template <class T>
Getter Of(std::function<std::string(const T&)> read) {
  return [read](const ui::Control& control) -> std::optional<std::string> {
    const T* typed = dynamic_cast<const T*>(&control);
    if (typed == nullptr) return std::nullopt;
    return read(*typed);
  };
}

// A multimap, because one name can be read from several unrelated classes, such as "cursel".
// Entries of equal name keep the order written here and the first that fits wins, so for a control
// that is both a List and a Container, "scrolly" gives the row scroll. std::less<> allows lookup
// by string_view without building a string.
const std::multimap<std::string, Getter, std::less<>>& Getters() {
  using C = ui::Control;
  // Built on first use and never deleted, so no destructor runs at exit while something might
  // still read it.
  static const auto* getters = new std::multimap<std::string, Getter, std::less<>>{
      {"name", Of<C>([](const C& c) { return c.Name(); })},
      {"text", Of<C>([](const C& c) { return c.Text(); })},
      {"tooltip", Of<C>([](const C& c) { return c.ToolTip(); })},
      {"class", Of<C>([](const C& c) { return std::string(c.ClassName()); })},
      {"visible", Of<C>([](const C& c) { return BoolText(c.IsVisible()); })},
      {"enabled", Of<C>([](const C& c) { return BoolText(c.IsEnabled()); })},
      {"hot", Of<C>([](const C& c) { return BoolText(c.IsHot()); })},
      {"pushed", Of<C>([](const C& c) { return BoolText(c.IsPushed()); })},
      {"focused", Of<C>([](const C& c) { return BoolText(c.IsFocused()); })},
      {"pos", Of<C>([](const C& c) { return RectText(c.Position()); })},
      {"bkcolor", Of<C>([](const C& c) { return ColorText(c.BkColor()); })},
      {"bkimage", Of<C>([](const C& c) { return c.BkImage(); })},
      {"selected", Of<ui::Option>([](const ui::Option& o) { return BoolText(o.Selected()); })},
      {"group", Of<ui::Option>([](const ui::Option& o) { return o.Group(); })},
      {"cursel", Of<ui::List>([](const ui::List& l) { return std::to_string(l.CurSel()); })},
      {"cursel", Of<ui::Combo>([](const ui::Combo& c) { return std::to_string(c.CurSel()); })},
      {"cursel", Of<ui::TabLayout>([](const ui::TabLayout& t) { return std::to_string(t.CurrentSel()); })},
      {"value", Of<ui::Progress>([](const ui::Progress& p) { return std::to_string(p.Value()); })},
      {"min", Of<ui::Progress>([](const ui::Progress& p) { return std::to_string(p.MinValue()); })},
      {"max", Of<ui::Progress>([](const ui::Progress& p) { return std::to_string(p.MaxValue()); })},
      {"password", Of<ui::Edit>([](const ui::Edit& e) { return BoolText(e.IsPassword()); })},
      {"readonly", Of<ui::Edit>([](const ui::Edit& e) { return BoolText(e.IsReadOnly()); })},
      {"maxchar", Of<ui::Edit>([](const ui::Edit& e) { return std::to_string(e.MaxChar()); })},
      {"prompttext", Of<ui::Edit>([](const ui::Edit& e) { return e.PromptText(); })},
      {"textcolor", Of<ui::Label>([](const ui::Label& l) { return ColorText(l.TextColor()); })},
      {"textcolor", Of<ui::List>([](const ui::List& l) { return ColorText(l.Style().textColor); })},
      {"font", Of<ui::Label>([](const ui::Label& l) { return FontText(l, l.FontIndex()); })},
      {"font", Of<ui::List>([](const ui::List& l) { return FontText(l, l.Style().font); })},
      {"normalimage", Of<ui::Button>([](const ui::Button& b) { return b.NormalImage(); })},
      {"hotimage", Of<ui::Button>([](const ui::Button& b) { return b.HotImage(); })},
      {"pushedimage", Of<ui::Button>([](const ui::Button& b) { return b.PushedImage(); })},
      {"disabledimage", Of<ui::Button>([](const ui::Button& b) { return b.DisabledImage(); })},
      {"selectedimage", Of<ui::Option>([](const ui::Option& o) { return o.SelectedImage(); })},
      {"itemselectedimage", Of<ui::List>([](const ui::List& l) { return l.Style().selectedImage; })},
      {"itemselectedimage", Of<ui::Combo>([](const ui::Combo& c) { return c.Style().selectedImage; })},
      {"scrolly", Of<ui::List>([](const ui::List& l) { return std::to_string(l.RowScroll()); })},
      {"scrolly", Of<ui::Container>([](const ui::Container& c) { return std::to_string(c.ScrollY()); })},
      {"scrollbar", Of<ui::Container>([](const ui::Container& c) { return RectText(c.VScrollBarRect()); })},
      {"frame", Of<ui::Animation>([](const ui::Animation& a) { return std::to_string(a.CurrentFrame()); })},
      {"playing", Of<ui::Animation>([](const ui::Animation& a) { return BoolText(a.IsPlaying()); })},
      {"autocalcheight", Of<ui::Text>([](const ui::Text& t) { return BoolText(t.AutoCalcHeight()); })},
  };
  return *getters;
}

}  // namespace

// Titles take precedence: text that is one window's title and another's class name finds the
// first.
ui::Window* FindWindow(std::string_view titleOrClassName) {
  if (ui::Window* window = ui::FindWindowByTitle(titleOrClassName)) return window;
  return ui::FindWindowByClassName(titleOrClassName);
}

ui::Window* WindowOf(const ui::Control& control) {
  ui::TreeLock lock(ui::TreeMutex());
  // Null when the control has no host or its host is not a Window; the callers here test for that.
  return dynamic_cast<ui::Window*>(control.Host());
}

void RunUntilIdle() { ui::MessageLoop::ForCurrentThread()->RunUntilIdle(); }

bool Hover(ui::Control& control) {
  ui::Window* window = WindowOf(control);
  if (window == nullptr) return false;
  const std::optional<ui::Point> point = Reachable(*window, control);
  Target target = TargetOf(*window);
  if (!point || !target) return false;
  const bool ok = target.backend->PointerMove(*target.native, *point);
  RunUntilIdle();
  return ok;
}

bool Click(ui::Control& control) {
  ui::Window* window = WindowOf(control);
  if (window == nullptr) return false;
  // Reachable has let go of the tree lock by the time ClickThere pumps messages, so handlers set
  // off by the click do not run under it.
  const std::optional<ui::Point> point = Reachable(*window, control);
  return point && ClickThere(*window, *point);
}

// Sends the point as given, without checking which control is there.
bool ClickAt(ui::Window& window, ui::Point point) { return ClickThere(window, point); }

// Needs no window, only the backend. True means the press was sent, not that anything reacted to
// it.
bool PressDesktop() {
  ui::HeadlessBackend* backend = ui::HeadlessBackend::Get();
  if (backend == nullptr) return false;
  backend->PressDesktop();
  RunUntilIdle();
  return true;
}

bool DoubleClick(ui::Control& control) {
  ui::Window* window = WindowOf(control);
  if (window == nullptr) return false;
  const std::optional<ui::Point> point = Reachable(*window, control);
  Target target = TargetOf(*window);
  if (!point || !target) return false;
  // Uses the backend's own double-click after the move, not two calls of ClickThere, which would
  // pump messages in between.
  const bool ok = target.backend->PointerMove(*target.native, *point) &&
                  target.backend->DoubleClick(*target.native, *point);
  RunUntilIdle();
  return ok;
}

bool Drag(ui::Window& window, ui::Point from, ui::Point to) {
  Target target = TargetOf(window);
  if (!target) return false;
  // If the press fails, the move to the end point and the release are both skipped, but the loop
  // still runs.
  bool ok = target.backend->PointerMove(*target.native, from) && target.backend->PointerDown(*target.native, from);
  // The press decides whether this drags the window; let it be handled before moving on.
  RunUntilIdle();
  ok = ok && target.backend->PointerMove(*target.native, to) && target.backend->PointerUp(*target.native, to);
  RunUntilIdle();
  return ok;
}

bool Scroll(ui::Control& control, int notches) {
  ui::Window* window = WindowOf(control);
  if (window == nullptr) return false;
  const std::optional<ui::Point> point = Reachable(*window, control);
  Target target = TargetOf(*window);
  if (!point || !target) return false;
  bool ok = target.backend->PointerMove(*target.native, *point);
  const int step = notches < 0 ? -1 : 1;
  // Sends one wheel event per notch, with the sign of notches: -3 makes i run 0, -1, -2 and sends
  // three events of -120. Zero sends none and only moves the pointer.
  for (int i = 0; ok && i != notches; i += step) ok = target.backend->Wheel(*target.native, *point, 120 * step);
  RunUntilIdle();
  return ok;
}

bool TypeText(ui::Window& window, std::string_view ansi) {
  Target target = TargetOf(window);
  // The test of target comes first, so a missing native window is not dereferenced.
  const bool ok = target && target.backend->TypeText(*target.native, ansi);
  RunUntilIdle();
  return ok;
}

bool PressKey(ui::Window& window, int key) {
  Target target = TargetOf(window);
  // Sends only the key press; no release follows.
  const bool ok = target && target.backend->KeyDown(*target.native, key);
  RunUntilIdle();
  return ok;
}

// Wheels the list until the row lies wholly inside it, then clicks the row's centre. With the list
// at 100 to 200 and the row at 230 to 250, it scrolls down until the row's bottom is at 200 or
// less. It returns false if the row does not exist or cannot be brought to a clickable place.
bool SelectListItem(ui::List& list, int index) {
  ui::Window* window = WindowOf(list);
  if (window == nullptr || index < 0) return false;
  // Each notch scrolls a fixed step; a list never needs more notches than it has pixels.
  constexpr int kMaxNotches = 1000;
  // The cap also ends a search that swings to and fro, as it can for a row taller than the list.
  for (int notches = 0; notches <= kMaxNotches; ++notches) {
    // Looked up again each round, since every notch moves the rows.
    ui::Control* row = list.GetItemAt(static_cast<std::size_t>(index));
    if (row == nullptr) return false;
    const ui::Rect rowRect = row->Position();
    const ui::Rect listRect = list.Position();
    if (rowRect.top >= listRect.top && rowRect.bottom <= listRect.bottom) {
      if (const std::optional<ui::Point> point = Reachable(*window, *row)) return ClickThere(*window, *point);
    }
    const int before = list.RowScroll();
    // A notch that leaves RowScroll unchanged means the list is at its end, so further tries would
    // be pointless.
    if (!Scroll(list, rowRect.top < listRect.top ? 1 : -1) || list.RowScroll() == before) break;
  }
  return false;
}

// Opens the combo if needed and clicks the item in its drop list. Unlike SelectListItem it does
// not scroll: an item that is not fully in view gives false.
bool SelectComboItem(ui::Combo& combo, int index) {
  ui::Window* window = WindowOf(combo);
  if (window == nullptr || index < 0) return false;
  if (!combo.IsOpen() && !Click(combo)) return false;
  // The click may have been delivered without opening the list, so the state is checked again.
  if (!combo.IsOpen()) return false;
  ui::Point point;
  {
    // Held only for the block, so the item cannot move while it is measured and the click below
    // runs unlocked.
    ui::TreeLock lock(ui::TreeMutex());
    if (static_cast<std::size_t>(index) >= combo.Count()) return false;
    const ui::Rect item = combo.ItemAt(static_cast<std::size_t>(index))->Position();
    // The open combo covers its drop list; an item outside it is scrolled away.
    const ui::Rect open = combo.Position();
    // An item fully inside equals its own intersection with the combo. One at 180 to 200 in a
    // combo ending at 190 is cut to 180 to 190, differs, and is refused.
    if (item.empty() || item.Intersect(open) != item) return false;
    point = Centre(item);
  }
  return ClickThere(*window, point);
}

std::optional<std::string> Property(const ui::Control& control, std::string_view name) {
  // Held across the lookup and the getter, so the value is read from a tree that is not changing.
  ui::TreeLock lock(ui::TreeMutex());
  // An unknown name gives an empty range, so it ends in nullopt just like a name that does not
  // apply to this control's class.
  auto [first, last] = Getters().equal_range(name);
  for (auto it = first; it != last; ++it) {
    if (std::optional<std::string> value = it->second(control)) return value;
  }
  return std::nullopt;
}

bool RenderScreenPng(const ui::Rect& area, const std::string& hostPath) {
  // Pending messages are handled first, so the picture shows their effects.
  RunUntilIdle();
  ui::HeadlessBackend* backend = ui::HeadlessBackend::Get();
  return backend != nullptr && backend->RenderScreen(area)->WritePng(hostPath);
}

ui::Color ScreenPixelAt(ui::Point screenPoint) {
  RunUntilIdle();
  ui::HeadlessBackend* backend = ui::HeadlessBackend::Get();
  if (backend == nullptr) return 0;
  // Right and bottom edges are exclusive, so this renders a single pixel, which is then at {0, 0}
  // of the result. The 0 returned without a backend looks the same as a pixel of colour 0.
  return backend->RenderScreen({screenPoint.x, screenPoint.y, screenPoint.x + 1, screenPoint.y + 1})->PixelAt({0, 0});
}

bool DragScrollThumb(ui::Control& control, int pixels) {
  ui::Window* window = WindowOf(control);
  auto* container = dynamic_cast<ui::Container*>(&control);
  if (window == nullptr || container == nullptr) return false;
  // An empty thumb means there is nothing to grab, so the drag is refused.
  const ui::Rect thumb = container->VScrollThumbRect();
  if (thumb.empty()) return false;
  const ui::Point from = Centre(thumb);
  // Grabs the thumb at its centre and moves it straight down, or up for negative pixels: from (95,
  // 30), 40 pixels end at (95, 70).
  return Drag(*window, from, {from.x, from.y + pixels});
}

bool RenderPng(ui::Window& window, const std::string& hostPath) {
  RunUntilIdle();
  ui::HeadlessBackend* backend = ui::HeadlessBackend::Get();
  ui::NativeWindow* native = window.Native();
  // Reads the window's own canvas, where RenderScreenPng takes an area of the whole screen. It
  // stays null without a backend or native window, and the result is then false.
  const ui::Canvas* canvas = backend != nullptr && native != nullptr ? backend->CanvasOf(*native) : nullptr;
  return canvas != nullptr && canvas->WritePng(hostPath);
}

ui::Color PixelAt(ui::Window& window, ui::Point point) {
  RunUntilIdle();
  ui::HeadlessBackend* backend = ui::HeadlessBackend::Get();
  ui::NativeWindow* native = window.Native();
  const ui::Canvas* canvas = backend != nullptr && native != nullptr ? backend->CanvasOf(*native) : nullptr;
  // 0 stands for "no canvas" too, so a test expecting colour 0 cannot tell the two apart.
  return canvas != nullptr ? canvas->PixelAt(point) : 0;
}

}  // namespace testing_support
