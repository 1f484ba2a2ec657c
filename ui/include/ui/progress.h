// A bar: the fore image covers the part (value - min) / (max - min) of the control, from the
// left (horizontal) or from the bottom. Every public method takes the tree lock (any thread).
#pragma once

#include <string>
#include <string_view>

#include "ui/label.h"

namespace ui {

class Progress : public Label {
 public:
  std::string_view ClassName() const override;

  int MinValue() const;
  int MaxValue() const;
  // Value() is always inside [min, max]: the value asked for is clamped to the current range
  // (so skins may name the value before the range). A range whose max is not above its min
  // reads as min and paints no bar.
  void SetMinValue(int min);
  void SetMaxValue(int max);
  int Value() const;
  void SetValue(int value);
  bool IsHorizontal() const;
  void SetHorizontal(bool horizontal);
  std::string ForeImage() const;
  // False (unchanged) for a malformed image string.
  bool SetForeImage(std::string_view image);

 protected:
  void PaintStatusImages(Painter& painter) override;

 private:
  int ClampedValue() const;

  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  bool horizontal_ = true;
  std::string foreImage_;
};

}  // namespace ui
