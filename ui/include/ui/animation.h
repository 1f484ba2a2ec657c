// A control that plays the frames of one PNG strip, for the node lists' refresh animations and
// the accelerating page. Skin attributes:
//   animimage   image string  the strip (file, and optionally dest, fade); its source is
//                             replaced by the current frame's
//   framecount  N             frames in the strip, left to right (default 1)
//   framesize   "w,h"         one frame's size in the strip (default: the control's size)
//   interval    ms            time between frames (default kDefaultInterval, at least the
//                             loop's shortest timer)
//   autoplay    bool          plays from the start (default true)
// Frame i is the strip's source rectangle (i*w, 0, (i+1)*w, h). The frames advance on the
// window loop's timers while the control is shown and playing; a hidden control costs
// nothing. Every public method takes the tree lock (any thread).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/control.h"

namespace ui {

class Animation : public Control {
 public:
  static constexpr std::uint32_t kDefaultInterval = 100;
  // The timer id the control's ticks use (Window::SetTimer with the control).
  static constexpr std::uintptr_t kFrameTimer = 0x414E;

  std::string_view ClassName() const override;  // "AnimationUI"

  std::string FrameImage() const;
  // False (unchanged) for a malformed image string.
  bool SetFrameImage(std::string_view image);
  int FrameCount() const;
  void SetFrameCount(int count);  // at least 1
  Size FrameSize() const;
  void SetFrameSize(Size size);
  std::uint32_t Interval() const;
  void SetInterval(std::uint32_t milliseconds);

  bool IsPlaying() const;
  void Play();
  // Stops on the current frame.
  void Stop();
  int CurrentFrame() const;
  void SetCurrentFrame(int frame);  // wraps into [0, FrameCount)

  void HandleEvent(const Event& event) override;

 protected:
  void PaintStatusImages(Painter& painter) override;

 private:
  void Tick();

  std::string image_;
  int frameCount_ = 1;
  Size frameSize_;
  std::uint32_t interval_ = kDefaultInterval;
  bool playing_ = true;
  bool ticking_ = false;  // a timer is set with the window
  int frame_ = 0;
};

}  // namespace ui
