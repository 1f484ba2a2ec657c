// A borderless native window a skinned window keeps beside itself: its drop shadow, its
// tooltip, the drop list of an open combo. It paints through a callback on the window's UI
// thread and hands the host's input to another callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "ui/backend.h"

namespace ui {

class PopupSurface final : private NativeWindowDelegate {
 public:
  using PaintFn = std::function<void(Painter& painter)>;
  // Called from the backend's threads with the host's messages (window points of the popup).
  using InputFn = std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;

  struct Params {
    NativeWindow* owner = nullptr;
    // The window it always stands directly below (a drop shadow); null: stacked on its own.
    NativeWindow* companionOf = nullptr;
    bool takesInput = false;  // false: the pointer passes through to what lies below
    bool topmost = false;
  };

  PopupSurface(const Params& params, PaintFn paint, InputFn input = {});
  ~PopupSurface() override;
  PopupSurface(const PopupSurface&) = delete;
  PopupSurface& operator=(const PopupSurface&) = delete;

  // Shows it at `bounds` (screen pixels) without taking the activation; repaints it when its
  // size changes.
  void ShowAt(const Rect& bounds);
  void Hide();
  bool IsShown() const;
  Rect Bounds() const;
  // Marks `rect` (popup pixels; empty: all of it) for repainting.
  void Invalidate(const Rect& rect = {});
  // Paints what was invalidated; the UI thread. True when it painted.
  bool Update();
  NativeWindow& Native() { return *native_; }

 private:
  void PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void PaintNative(Painter& painter) override;

  PaintFn paint_;
  InputFn input_;
  std::unique_ptr<NativeWindow> native_;
};

// A painter that draws window coordinates into a surface whose top-left corner sits at
// `origin` of the window.
std::unique_ptr<Painter> OffsetPainter(Painter& target, Point origin);

}  // namespace ui
