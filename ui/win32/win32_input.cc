#include "win32/win32_input.h"

#include <algorithm>
#include <iterator>

#include "platform/ansi.h"
#include "ui/messages.h"
#include "win32/win32_text.h"

#include <imm.h>

namespace ui::win32_backend {

namespace {

// The input method's candidates open this far below the point it composes at: a line of the
// skins' body text.
constexpr int kCompositionLineHeight = 20;

Point PointOf(LPARAM lParam) {
  return {static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
}

// ----- Drags the backend runs itself, so that the UI loop keeps running while they last (the
// system's own move loop would hold the thread until the button goes up).

// The bounds a drag of the sizing `edge` gives `start` for the pointer's travel `delta`.
Rect ResizedFor(const Rect& start, int edge, Point delta, Size minimum, Size maximum) {
  struct Sides {
    int edge;
    bool left, top, right, bottom;
  };
  static constexpr Sides kSides[] = {
      {hit::kLeft, true, false, false, false},     {hit::kRight, false, false, true, false},
      {hit::kTop, false, true, false, false},      {hit::kBottom, false, false, false, true},
      {hit::kTopLeft, true, true, false, false},   {hit::kTopRight, false, true, true, false},
      {hit::kBottomLeft, true, false, false, true}, {hit::kBottomRight, false, false, true, true},
  };
  const auto* sides = std::find_if(std::begin(kSides), std::end(kSides), [&](const Sides& s) { return s.edge == edge; });
  if (sides == std::end(kSides)) return start;
  auto limit = [](int extent, int low, int high) {
    if (low > 0) extent = std::max(extent, low);
    if (high > 0) extent = std::min(extent, high);
    return std::max(extent, 1);
  };
  const int dx = sides->left ? -delta.x : sides->right ? delta.x : 0;
  const int dy = sides->top ? -delta.y : sides->bottom ? delta.y : 0;
  const int width = limit(start.width() + dx, minimum.cx, maximum.cx);
  const int height = limit(start.height() + dy, minimum.cy, maximum.cy);
  const int left = sides->left ? start.right - width : start.left;
  const int top = sides->top ? start.bottom - height : start.top;
  return {left, top, left + width, top + height};
}

void FollowDrag(Shared& s) {
  POINT cursor{};
  GetCursorPos(&cursor);
  if (s.drag == Drag::kMove) {
    SetWindowPos(s.hwnd, nullptr, cursor.x - s.grab.x, cursor.y - s.grab.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  Size minimum;
  Size maximum;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    minimum = s.minimum;
    maximum = s.maximum;
  }
  const Rect to = ResizedFor(s.dragStart, s.edge, {cursor.x - s.grab.x, cursor.y - s.grab.y}, minimum, maximum);
  SetWindowPos(s.hwnd, nullptr, to.left, to.top, to.width(), to.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A press: true when it was a popup's press outside itself, which closes the popup.
bool PressedOutsidePopup(Shared& s, LPARAM lParam) {
  if (!s.popup || Inside(s, PointOf(lParam))) return false;
  s.Post(msg::kActivate, 0, 0);
  return true;
}

}  // namespace

void EndDrag(Shared& s) {
  s.drag = Drag::kNone;
  if (GetCapture() == s.hwnd) ReleaseCapture();
}

void PostLeave(Shared& s) {
  s.tracking = false;
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(s.hwnd, &cursor);
  const bool buttonDown = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  Point point{cursor.x, cursor.y};
  // Another window over this one took the pointer: the controls hear a point off the window.
  if (!buttonDown && Inside(s, point)) point = {-1, -1};
  s.Post(msg::kMouseMove, buttonDown ? MK_LBUTTON : 0, PackPoint(point));
}

void OnMouseMove(Shared& s, WPARAM wParam, LPARAM lParam) {
  if (s.drag != Drag::kNone) {
    FollowDrag(s);
    return;
  }
  if (!s.tracking) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, s.hwnd, 0};
    s.tracking = TrackMouseEvent(&track) != FALSE;
  }
  s.Post(msg::kMouseMove, wParam & MK_LBUTTON, lParam);
}

void OnButton(Shared& s, UINT message, LPARAM lParam) {
  const Point point = PointOf(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (PressedOutsidePopup(s, lParam)) return;
      s.lastPress = point;
      // Moves and the release reach the pressed control wherever the pointer goes meanwhile.
      if (GetCapture() != s.hwnd) SetCapture(s.hwnd);
      s.Post(message == WM_LBUTTONDOWN ? msg::kLButtonDown : msg::kLButtonDblClk, MK_LBUTTON, lParam);
      return;
    case WM_LBUTTONUP:
      if (s.drag != Drag::kNone) {
        // The drag takes the release.
        EndDrag(s);
        return;
      }
      if (!s.popup && GetCapture() == s.hwnd) ReleaseCapture();
      s.Post(msg::kLButtonUp, 0, lParam);
      // Released outside, the pointer has left without a leave report (the capture held it):
      // the next entry asks for one again.
      if (!Inside(s, point)) s.tracking = false;
      return;
    case WM_RBUTTONDOWN:
      if (!PressedOutsidePopup(s, lParam)) s.Post(msg::kRButtonDown, 0, lParam);
      return;
    case WM_RBUTTONUP:
      s.Post(msg::kRButtonUp, 0, lParam);
      return;
    default:
      return;
  }
}

void OnWheel(Shared& s, WPARAM wParam, LPARAM lParam) {
  // The wheel's point is a screen point; the framework's are window pixels.
  POINT at{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
  ScreenToClient(s.hwnd, &at);
  const auto delta = static_cast<std::uintptr_t>(HIWORD(wParam)) << 16;
  s.Post(msg::kMouseWheel, delta, PackPoint({at.x, at.y}));
}

// A UTF-16 unit of typed text: its ANSI characters, one message each. Control characters
// are keys, which the key messages carry.
void OnCharacter(Shared& s, char16_t unit) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    s.highSurrogate = unit;
    return;
  }
  std::u16string text;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (s.highSurrogate == 0) return;
    text = {s.highSurrogate, unit};
  } else if (unit >= 0x20 && unit != 0x7F) {
    text = {unit};
  }
  s.highSurrogate = 0;
  for (std::uintptr_t character : AnsiCharacters(platform::ansi::FromUtf16(text))) s.Post(msg::kChar, character, 0);
}

// The input method composes where the user last pressed: in the field that has the caret.
void PlaceComposition(Shared& s) {
  HIMC context = ImmGetContext(s.hwnd);
  if (context == nullptr) return;
  COMPOSITIONFORM composition{};
  composition.dwStyle = CFS_POINT;
  composition.ptCurrentPos = {s.lastPress.x, s.lastPress.y};
  ImmSetCompositionWindow(context, &composition);
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_CANDIDATEPOS;
  candidates.ptCurrentPos = {s.lastPress.x, s.lastPress.y + kCompositionLineHeight};
  ImmSetCandidateWindow(context, &candidates);
  ImmReleaseContext(s.hwnd, context);
}

}  // namespace ui::win32_backend
