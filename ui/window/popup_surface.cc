/*
 * Wraps a backend window as a popup that never asks for activation, and shifts drawing from window
 * coordinates into a surface of its own. The backend calls back through the delegate methods,
 * which forward painting and input to the two stored functions. The offset painter lets code that
 * draws in window coordinates paint on such a surface unchanged.
 */
#include "window/popup_surface.h"

#include <utility>

namespace ui {

namespace {

// Positions are shifted by the negated origin: with origin (100, 50), a rect 120,60,160,80 lands
// at 20,10,60,30. It only borrows the target, which must outlive it.
class Offset final : public Painter {
 public:
  Offset(Painter& target, Point origin) : target_(target), dx_(-origin.x), dy_(-origin.y) {}

  void PushClip(const Rect& clip) override { target_.PushClip(Move(clip)); }
  void PopClip() override { target_.PopClip(); }
  // Goes the other way, from surface to window coordinates, so callers can compare it with the
  // rects they draw.
  Rect Dirty() const override { return target_.Dirty().Offset(-dx_, -dy_); }
  void FillRect(const Rect& rect, Color color) override { target_.FillRect(Move(rect), color); }
  void DrawBorder(const Rect& rect, int size, Color color, Size round) override {
    target_.DrawBorder(Move(rect), size, color, round);
  }
  void ClearWindowArea(const Rect& rect, Size round) override { target_.ClearWindowArea(Move(rect), round); }
  bool DrawImage(const Rect& control, const ImageSpec& image, std::string_view skinFolder) override {
    return target_.DrawImage(Move(control), image, skinFolder);
  }
  void DrawText(const Rect& rect, std::string_view text, const FontSpec& font, Color color,
                std::uint32_t style) override {
    target_.DrawText(Move(rect), text, font, color, style);
  }
  void DrawRichText(const Rect& rect, std::string_view markup, const FontSpec& font, Color color,
                    std::uint32_t style) override {
    target_.DrawRichText(Move(rect), markup, font, color, style);
  }
  Size MeasureText(std::string_view text, const FontSpec& font) override { return target_.MeasureText(text, font); }

 private:
  Rect Move(const Rect& rect) const { return rect.Offset(dx_, dy_); }

  Painter& target_;
  const int dx_;
  const int dy_;
};

}  // namespace

std::unique_ptr<Painter> OffsetPainter(Painter& target, Point origin) {
  return std::make_unique<Offset>(target, origin);
}

PopupSurface::PopupSurface(const Params& params, PaintFn paint, InputFn input)
    : paint_(std::move(paint)), input_(std::move(input)) {
  NativeWindowParams native;
  native.owner = params.owner;
  native.companionOf = params.companionOf;
  native.toolWindow = true;
  native.topmost = params.topmost;
  native.inputless = !params.takesInput;
  native.noActivate = true;
  // The callbacks are already in place here, as the window gets this object as its delegate.
  // `paint` must hold a function, while `input` may be empty.
  native_ = CurrentBackend().CreateNativeWindow(native, *this);
}

// Destroyed in the body, while the callbacks the window may still reach exist.
PopupSurface::~PopupSurface() { native_->Destroy(); }

void PopupSurface::ShowAt(const Rect& bounds) {
  // Placed before it is shown, so it does not appear at its old bounds first.
  if (native_->Bounds() != bounds) native_->SetBounds(bounds);
  if (!native_->IsVisible()) native_->SetVisible(true, false);
}

void PopupSurface::Hide() {
  if (native_->IsVisible()) native_->SetVisible(false, false);
}

bool PopupSurface::IsShown() const { return native_->IsVisible(); }

Rect PopupSurface::Bounds() const { return native_->Bounds(); }

void PopupSurface::Invalidate(const Rect& rect) {
  const Rect bounds = native_->Bounds();
  // Bounds are on the screen but the rect is in popup pixels, so a 200 by 80 popup at (300, 400)
  // gives 0,0,200,80.
  native_->Invalidate(rect.empty() ? Rect{0, 0, bounds.width(), bounds.height()} : rect);
}

bool PopupSurface::Update() { return native_->Update(); }

void PopupSurface::PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  // A popup made without an input function drops its messages.
  if (input_) input_(message, wParam, lParam);
}

void PopupSurface::PaintNative(Painter& painter) { paint_(painter); }

}  // namespace ui
