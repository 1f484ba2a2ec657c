// Steers skinned windows the way a user would, through the headless backend's input: finds
// windows and controls, hovers, clicks, types, picks list and combo items, scrolls, reads
// properties, and renders what the window shows.
//
// Use it on the UI thread of the windows it steers (the thread that created them): every
// action runs that thread's pending messages until idle before it returns, so its effects
// (notifications, layouts, repaints) have happened. Actions answer false when the input
// could not be delivered (no headless backend, window hidden or minimised, control not laid
// out where the pointer can reach it).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/geometry.h"
#include "ui/window.h"

namespace ui {
class Combo;
class List;
}  // namespace ui

namespace testing_support {

// The live window with exactly this title, else the first of this class name; null when none.
ui::Window* FindWindow(std::string_view titleOrClassName);

// The window a control lives in; null when it is detached.
ui::Window* WindowOf(const ui::Control& control);

// The control of `window` named `name` if it is a T; null when absent or of another type.
template <class T>
T* FindControl(ui::Window& window, std::string_view name) {
  return window.Find<T>(name);
}

// Runs the calling thread's pending messages, due timers, layouts, notifications and
// repaints until nothing is left.
void RunUntilIdle();

// The pointer moves onto the control's centre.
bool Hover(ui::Control& control);
// Press and release at the control's centre (after moving there).
bool Click(ui::Control& control);
// Press and release at a window point.
bool ClickAt(ui::Window& window, ui::Point point);
bool DoubleClick(ui::Control& control);
// Press and release on the empty desktop, beside every window.
bool PressDesktop();
// The pointer moves to `point` of the window, presses, moves to `to` and releases there.
bool Drag(ui::Window& window, ui::Point from, ui::Point to);
// `notches` wheel notches over the control (positive: away from the user).
bool Scroll(ui::Control& control, int notches);
// ANSI text typed into the window's focused control.
bool TypeText(ui::Window& window, std::string_view ansi);
// A key (ui::Key) pressed in the window.
bool PressKey(ui::Window& window, int key);
// Clicks row `index` of the list, scrolling it into view with the wheel first.
bool SelectListItem(ui::List& list, int index);
// Opens the combo with a click and clicks item `index` in its drop list.
bool SelectComboItem(ui::Combo& combo, int index);

// A property by the skin attribute's name, as text: name, text, tooltip, class, visible,
// enabled, hot, pushed, focused, pos ("l,t,r,b"), bkcolor ("#AARRGGBB"), bkimage; for the
// classes that have them: selected, group, cursel, value, min, max, password, readonly,
// maxchar, prompttext, textcolor (a list's item colour), font ("INDEX FACE SIZE[ bold]..."; a
// list's item font), normalimage, hotimage, pushedimage, disabledimage, selectedimage,
// itemselectedimage (a list's or combo's selected-row image), scrolly (a container's or a
// list's scroll offset), scrollbar (the bar's track, "l,t,r,b", "0,0,0,0" when none shows),
// frame and playing (an animation), autocalcheight. Nothing for a name the control does not
// have.
std::optional<std::string> Property(const ui::Control& control, std::string_view name);

// Drags the thumb of the container's (or list's) scroll bar `pixels` down (up when negative).
// False when no bar shows.
bool DragScrollThumb(ui::Control& control, int pixels);

// Writes what the headless screen shows in `area` (screen pixels: every shown window, its
// shadow, tooltip and popups, bottom to top) as a PNG file.
bool RenderScreenPng(const ui::Rect& area, const std::string& hostPath);
// One pixel of the headless screen (0 where no window shows anything).
ui::Color ScreenPixelAt(ui::Point screenPoint);

// Writes what the window shows as a PNG file (host path). False when it has never been
// painted (never shown) or the file cannot be written.
bool RenderPng(ui::Window& window, const std::string& hostPath);
// One pixel of what the window shows (un-premultiplied 0xAARRGGBB); 0 when never painted.
ui::Color PixelAt(ui::Window& window, ui::Point point);

// A window built from the skin file `file` in `folder` (host paths), as the skin paints it.
class SkinFileWindow : public ui::Window {
 public:
  SkinFileWindow(std::string folder, std::string file) : folder_(std::move(folder)), file_(std::move(file)) {}
  std::string SkinFolder() const override { return folder_; }
  std::string SkinFile() const override { return file_; }

 private:
  std::string folder_, file_;
};

}  // namespace testing_support
