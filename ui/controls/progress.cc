/*
 * Shows a value within a range by drawing the foreground image over a matching part of the
 * control. The setters store range and value as given, and limiting is left to ClampedValue, which
 * both Value and the painting use. Minimum, maximum and value can therefore be set in any order.
 */
#include "ui/progress.h"

#include <algorithm>
#include <memory>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"

namespace ui {

std::string_view Progress::ClassName() const { return "ProgressUI"; }

int Progress::MinValue() const {
  TreeLock lock(TreeMutex());
  return min_;
}

int Progress::MaxValue() const {
  TreeLock lock(TreeMutex());
  return max_;
}

void Progress::SetMinValue(int min) {
  TreeLock lock(TreeMutex());
  Change(min_, min);
}

void Progress::SetMaxValue(int max) {
  TreeLock lock(TreeMutex());
  Change(max_, max);
}

int Progress::Value() const {
  TreeLock lock(TreeMutex());
  return ClampedValue();
}

// With a range of 0 to 100 a stored 150 reads as 100, and reads as 150 once the maximum is raised
// to 200. An empty or reversed range gives the minimum, since std::clamp needs ordered bounds.
int Progress::ClampedValue() const { return max_ > min_ ? std::clamp(value_, min_, max_) : min_; }

void Progress::SetValue(int value) {
  TreeLock lock(TreeMutex());
  Change(value_, value);
}

bool Progress::IsHorizontal() const {
  TreeLock lock(TreeMutex());
  return horizontal_;
}

void Progress::SetHorizontal(bool horizontal) {
  TreeLock lock(TreeMutex());
  Change(horizontal_, horizontal);
}

std::string Progress::ForeImage() const {
  TreeLock lock(TreeMutex());
  return foreImage_;
}

bool Progress::SetForeImage(std::string_view image) {
  TreeLock lock(TreeMutex());
  return ChangeImage(foreImage_, image);
}

void Progress::PaintStatusImages(Painter& painter) {
  TreeLock lock(TreeMutex());
  std::optional<ImageSpec> fore = ParseImageSpec(foreImage_);
  ControlHost* host = Host();
  // The range test also keeps the divisor in part above zero.
  if (!fore || fore->empty() || host == nullptr || max_ <= min_) return;
  Rect whole = Position();
  // 64-bit so that wide ranges and large controls cannot overflow the product.
  auto part = [&](int length) {
    long long done = static_cast<long long>(ClampedValue()) - min_;
    // For a range of 20 to 120, a value of 70 and a width of 200 this is 200 * 50 / 100 = 100
    // pixels.
    return static_cast<int>(length * done / (static_cast<long long>(max_) - min_));
  };
  if (horizontal_) {
    fore->dest = Rect{0, 0, part(whole.width()), whole.height()};
  } else {
    // A vertical bar grows upward from the bottom: with a height of 80 and a filled part of 20,
    // the image starts at 60.
    fore->dest = Rect{0, whole.height() - part(whole.height()), whole.width(), whole.height()};
  }
  // At the minimum the filled part has no size, so nothing is drawn.
  if (fore->dest->empty()) return;
  painter.DrawImage(whole, *fore, host->SkinFolder());
}

namespace detail {

ControlClass ProgressClass() {
  ControlClass entry{"Progress", "ProgressUI", "LabelUI", [] { return std::make_unique<Progress>(); }, {}};
  entry.attributes["min"] = MakeSetter<Progress>(ParseInt, &Progress::SetMinValue);
  entry.attributes["max"] = MakeSetter<Progress>(ParseInt, &Progress::SetMaxValue);
  entry.attributes["value"] = MakeSetter<Progress>(ParseInt, &Progress::SetValue);
  entry.attributes["hor"] = MakeSetter<Progress>(ParseBool, &Progress::SetHorizontal);
  entry.attributes["foreimage"] = MakeSetter<Progress>(ParseImageText, &Progress::SetForeImage);
  return entry;
}

}  // namespace detail
}  // namespace ui
