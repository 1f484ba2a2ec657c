// What the host's input does to a layered window: pointer, wheel, typed text, the input
// method's place, and the drags the backend runs itself. The window's thread.
#pragma once

#include "win32/win32_shared.h"

namespace ui::win32_backend {

void OnMouseMove(Shared& s, WPARAM wParam, LPARAM lParam);
// The pointer left the window (WM_MOUSELEAVE).
void PostLeave(Shared& s);
// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP.
void OnButton(Shared& s, UINT message, LPARAM lParam);
void OnWheel(Shared& s, WPARAM wParam, LPARAM lParam);
// A UTF-16 unit of typed text (WM_CHAR).
void OnCharacter(Shared& s, char16_t unit);
// A composition starts: its windows open where the user last pressed.
void PlaceComposition(Shared& s);
// The drag `s` runs, if any, ends.
void EndDrag(Shared& s);

}  // namespace ui::win32_backend
