#include "ui/animation.h"

#include <algorithm>
#include <memory>

#include "controls/attribute_setters.h"
#include "controls/class_tables.h"
#include "ui/container.h"
#include "ui/message_loop.h"

namespace ui {

std::string_view Animation::ClassName() const { return "AnimationUI"; }

std::string Animation::FrameImage() const { return Locked(image_); }

bool Animation::SetFrameImage(std::string_view image) { return Locked<kImage>(image_, image); }

int Animation::FrameCount() const { return Locked(frameCount_); }

// A count below 1 becomes 1, since frame_ is taken modulo it. The current frame is wrapped into
// the new range: frame 7 with a new count of 5 becomes 2.
void Animation::SetFrameCount(int count) {
  TreeLock lock(TreeMutex());
  Change(frameCount_, std::max(count, 1));
  frame_ %= frameCount_;
}

Size Animation::FrameSize() const { return Locked(frameSize_); }

void Animation::SetFrameSize(Size size) {
  Locked<kRepaint>(frameSize_, Size{std::max(size.cx, 0), std::max(size.cy, 0)});
}

std::uint32_t Animation::Interval() const { return Locked(interval_); }

void Animation::SetInterval(std::uint32_t milliseconds) {
  TreeLock lock(TreeMutex());
  interval_ = std::max(milliseconds, MessageLoop::kMinimumTimerMs);
  // The next paint sets the timer again with the new interval.
  if (ticking_ && Host() != nullptr) Host()->KillTimer(this, kFrameTimer);
  ticking_ = false;
  Invalidate();
}

bool Animation::IsPlaying() const { return Locked(playing_); }

void Animation::Play() {
  TreeLock lock(TreeMutex());
  if (playing_) return;
  playing_ = true;
  Invalidate();  // the paint sets the timer
}

// Leaves frame_ alone, so a later Play goes on from the same frame.
void Animation::Stop() {
  TreeLock lock(TreeMutex());
  playing_ = false;
  if (ticking_ && Host() != nullptr) Host()->KillTimer(this, kFrameTimer);
  ticking_ = false;
}

int Animation::CurrentFrame() const { return Locked(frame_); }

void Animation::SetCurrentFrame(int frame) {
  TreeLock lock(TreeMutex());
  // The second modulo brings negatives into range: with 4 frames, -1 stays -1 after the first,
  // then becomes 3, while 5 ends as 1.
  Change(frame_, ((frame % frameCount_) + frameCount_) % frameCount_);
}

void Animation::HandleEvent(const Event& event) {
  TreeLock lock(TreeMutex());
  if (event.kind == EventKind::Timer && event.key == static_cast<int>(kFrameTimer)) {
    Tick();
    return;
  }
  Control::HandleEvent(event);
}

void Animation::Tick() {
  // A control no longer shown lets its timer go; its next paint sets it again.
  bool shown = playing_;
  for (const Control* c = this; shown && c != nullptr; c = c->Parent()) shown = c->IsVisible();
  if (!shown) {
    if (Host() != nullptr) Host()->KillTimer(this, kFrameTimer);
    ticking_ = false;
    return;
  }
  frame_ = (frame_ + 1) % frameCount_;
  Invalidate();
}

void Animation::PaintStatusImages(Painter& painter) {
  TreeLock lock(TreeMutex());
  std::optional<ImageSpec> strip = ParseImageSpec(image_);
  const Rect place = Position();
  if (!strip || strip->empty() || place.empty()) return;
  const Size frame{frameSize_.cx > 0 ? frameSize_.cx : place.width(), frameSize_.cy > 0 ? frameSize_.cy : place.height()};
  // Frames run left to right: frame 2 at 32 by 32 reads from x 64 to 96.
  strip->source = Rect{frame_ * frame.cx, 0, (frame_ + 1) * frame.cx, frame.cy};
  ControlHost* host = Host();
  painter.DrawImage(place, *strip, host != nullptr ? host->SkinFolder() : std::string());
  // A single frame needs no timer. SetTimer's answer is kept, so a false one lets the next paint
  // try again.
  if (playing_ && !ticking_ && frameCount_ > 1 && host != nullptr) ticking_ = host->SetTimer(this, kFrameTimer, interval_);
}

namespace detail {

ControlClass AnimationClass() {
  ControlClass entry{"Animation", "AnimationUI", "ControlUI", [] { return std::make_unique<Animation>(); }, {}};
  entry.attributes["animimage"] = MakeSetter<Animation>(ParseImageText, &Animation::SetFrameImage);
  entry.attributes["framecount"] = MakeSetter<Animation>(ParseNonNegative, [](Animation& a, int count) {
    // A count of 0 is refused here, though SetFrameCount itself would raise it to 1.
    if (count < 1) return false;
    a.SetFrameCount(count);
    return true;
  });
  entry.attributes["framesize"] = MakeSetter<Animation>(ParseSize, [](Animation& a, Size size) {
    if (size.cx < 0 || size.cy < 0) return false;
    a.SetFrameSize(size);
    return true;
  });
  entry.attributes["interval"] = MakeSetter<Animation>(ParseNonNegative, [](Animation& a, int ms) {
    a.SetInterval(static_cast<std::uint32_t>(ms));
  });
  entry.attributes["autoplay"] = MakeSetter<Animation>(ParseBool, [](Animation& a, bool on) {
    if (on) {
      a.Play();
    } else {
      a.Stop();
    }
  });
  return entry;
}

}  // namespace detail
}  // namespace ui
