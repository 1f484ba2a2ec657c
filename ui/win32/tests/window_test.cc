// Layered windows of the backend under Wine: the frame handed to the system (its bytes, alpha
// included, as the window gives them to a program that prints it), what the screen shows of
// it where it is opaque, the first-frame notice, the title other programs find it by, the
// rounded region, stacking with its companion and owner, and the input the host reports.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/screen.h"
#include "ui/messages.h"
#include "win32/win32_api.h"
#include "win32/win32_backend.h"
#include "win32/win32_window.h"

#include <imm.h>

namespace {

using namespace win32_testing;

constexpr std::uint32_t kBody = 0xFF2060C0;     // opaque
constexpr std::uint32_t kBand = 0x80FF0000;     // red at half alpha (not premultiplied)
// Red 0xFF * 0x80 / 255 comes to 0x80, and the alpha byte itself stays 0x80.
constexpr std::uint32_t kBandShown = 0x80800000;  // the same, premultiplied as handed over

struct Heard {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Paints a body with a translucent band along its top, and records what the host posts.
class Delegate : public ui::NativeWindowDelegate {
 public:
  // Messages stay in the order they came, which the tests of keys and typed text compare. The lock
  // lets one thread record while another reads.
  void PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back({message, wParam, lParam});
  }
  // The rectangles are larger than any window made here, so one painter serves every size. The top
  // ten rows are cleared between the two fills because the half-alpha red, blended over the opaque
  // body, would no longer give kBandShown.
  void PaintNative(ui::Painter& painter) override {
    painter.FillRect({0, 0, 1000, 1000}, kBody);
    painter.ClearWindowArea({0, 0, 1000, 10}, {});
    painter.FillRect({0, 0, 1000, 10}, kBand);
  }
  // Counted and not just flagged, so that a test can tell a second announcement from the first.
  void FirstFrameShown() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++firstFrames_;
  }
  int FirstFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firstFrames_;
  }
  // The first message `message` heard, if any.
  std::optional<Heard> Find(std::uint32_t message) const {
    // The answer is a copy taken under the lock, so it stays good after Forget empties the list.
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Heard& h : heard_) {
      if (h.message == message) return h;
    }
    return std::nullopt;
  }
  // Comparing the whole list also shows that no unexpected text came between or after the expected
  // characters.
  std::vector<std::uintptr_t> Characters() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uintptr_t> characters;
    for (const Heard& h : heard_) {
      if (h.message == ui::msg::kChar) characters.push_back(h.wParam);
    }
    return characters;
  }
  std::vector<Heard> All() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }
  // Drops the messages but keeps the first-frame count. Tests call it after ShowPainted, so that
  // what showing the window reported is not taken for the answer to a later step.
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    heard_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Heard> heard_;
  int firstFrames_ = 0;
};

class LayeredWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so no test meets the null backend_.
    if (!HasDisplay()) GTEST_SKIP() << kNoDisplay;
    backend_ = ui::win32_backend::Create();
  }

  // The window calls the delegate for as long as it lives. Tests therefore declare the delegate
  // ahead of its window: locals are destroyed in reverse order, and the window goes first.
  std::unique_ptr<ui::NativeWindow> Make(ui::NativeWindowParams params, Delegate& delegate) {
    return backend_->CreateNativeWindow(params, delegate);
  }
  // Shows `window` and paints it until the host has shown its first frame.
  bool ShowPainted(ui::NativeWindow& window, Delegate& delegate, bool activate = false) {
    // Update runs inside the condition, so painting takes turns with the dispatching of messages
    // until the frame is announced or PumpUntil's time is up. The count never goes back, so this
    // waits only for a delegate's very first frame.
    window.SetVisible(true, activate);
    return PumpUntil([&] {
      window.Update();
      return delegate.FirstFrames() > 0;
    });
  }

  std::unique_ptr<ui::Backend> backend_;
};

// Bounds are left, top, right and bottom on the screen, not a size: {200, 150, 360, 250} is a
// window of 160 x 100.
ui::NativeWindowParams At(const ui::Rect& bounds, const char* title = "window") {
  ui::NativeWindowParams params;
  params.bounds = bounds;
  params.title = title;
  return params;
}

// The window's frame as it hands it to a program that prints it: premultiplied BGRA.
std::vector<std::uint32_t> PrintedFrame(HWND hwnd, ui::Size size) {
  BITMAPINFO info{};
  // The negative height orders the rows from the top down. With 32 bits a pixel no row needs
  // padding, so pixel (x, y) is at y * size.cx + x.
  info.bmiHeader = {sizeof info.bmiHeader, size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  PrintWindow(hwnd, dc, PW_CLIENTONLY);
  // GDI may batch its drawing; the flush finishes it before the bits are read directly.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // The pixels are copied out here because the memory behind bits goes with the bitmap when
  // DeleteObject runs. The copy takes size as given, so callers pass the window's own size.
  std::vector<std::uint32_t> frame(pixels, pixels + static_cast<std::size_t>(size.cx) * size.cy);
  // A bitmap cannot be deleted while a DC has it selected, so the previous one goes back first.
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return frame;
}

TEST_F(LayeredWindowTest, ShowsItsFrameAndHearsOfTheFirstOnce) {
  Delegate delegate;
  auto window = Make(At({200, 150, 360, 250}, "Kestro \xBC\xD3\xCB\xD9"), delegate);
  const HWND hwnd = ui::win32_backend::HandleOf(window.get());
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(delegate.FirstFrames(), 0);
  EXPECT_FALSE(window->Update()) << "a hidden window painted";
  ASSERT_TRUE(ShowPainted(*window, delegate)) << "the first frame was never shown";

  // Another program finds the window by its ANSI title.
  EXPECT_EQ(FindWindowA(nullptr, "Kestro \xBC\xD3\xCB\xD9"), hwnd);

  const std::vector<std::uint32_t> frame = PrintedFrame(hwnd, {160, 100});
  // The index is row * width + column: row 50, column 80 is in the body, and row 5 below is within
  // the ten rows of the band.
  EXPECT_EQ(frame[50 * 160 + 80], kBody) << "the body as handed over";
  EXPECT_EQ(frame[5 * 160 + 80], kBandShown) << "the translucent band, premultiplied";

  // Wine shows opaque pixels as they are; the band's alpha it shows as black.
  EXPECT_TRUE(PumpUntil([] { return ScreenPixel({280, 200}) == (kBody & 0xFFFFFF); }))
      << "the screen shows " << std::hex << ScreenPixel({280, 200});

  // One invalidated area is good for one paint: the first Update uses it up and the second finds
  // nothing to do. Neither may announce a first frame again.
  window->Invalidate({0, 0, 10, 10});
  EXPECT_TRUE(window->Update());
  EXPECT_FALSE(window->Update()) << "a window with nothing invalidated painted";
  EXPECT_EQ(delegate.FirstFrames(), 1) << "the first frame was announced again";
}

TEST_F(LayeredWindowTest, TakesTheSystemsRoundedRegion) {
  Delegate delegate;
  auto window = Make(At({200, 150, 300, 230}), delegate);
  const HWND hwnd = ui::win32_backend::HandleOf(window.get());
  window->SetRoundCorner({8, 8});
  // GetWindowRgn copies into a region that must already exist, so an empty one is made to receive
  // it. The test owns this copy and deletes it at the end.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(hwnd, region), ERROR) << "no region";
  struct Spot {
    const char* what;
    int x, y;
    bool inside;
  };
  // The window is 100 x 80, so its last pixel is (99, 79), which the curve cuts off. (96, 76),
  // three pixels in from both edges, must already be inside.
  const Spot spots[] = {{"top left corner pixel", 0, 0, false},  {"bottom right corner pixel", 99, 79, false},
                        {"middle of the top edge", 50, 0, true},  {"bottom right inside the curve", 96, 76, true},
                        {"middle", 50, 40, true}};
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.what);
    EXPECT_EQ(PtInRegion(region, spot.x, spot.y) != FALSE, spot.inside);
  }
  window->SetRoundCorner({0, 0});
  // ERROR is the answer for a window that has no region at all, so a plain rectangular region left
  // behind would fail here.
  EXPECT_EQ(GetWindowRgn(hwnd, region), ERROR) << "a square window kept its region";
  DeleteObject(region);
}

TEST_F(LayeredWindowTest, ACompanionStandsDirectlyBelowItsWindowAndOwnedWindowsAbove) {
  Delegate ownerDelegate, windowDelegate, shadowDelegate, otherDelegate;
  auto owner = Make(At({100, 100, 300, 300}), ownerDelegate);
  auto window = Make(At({120, 120, 280, 280}), windowDelegate);
  ui::NativeWindowParams shadowParams = At({110, 110, 290, 290});
  shadowParams.companionOf = window.get();
  shadowParams.inputless = true;
  shadowParams.toolWindow = true;
  auto shadow = Make(shadowParams, shadowDelegate);
  ui::NativeWindowParams ownedParams = At({150, 150, 250, 250});
  ownedParams.owner = owner.get();
  Delegate ownedDelegate;
  auto owned = Make(ownedParams, ownedDelegate);
  auto other = Make(At({400, 100, 500, 200}), otherDelegate);
  // Index 0 is the window and index 1 its shadow. GW_HWNDNEXT answers the window directly below,
  // so the checks fail if anything stands between the two.
  const HWND hwndOf[] = {ui::win32_backend::HandleOf(window.get()), ui::win32_backend::HandleOf(shadow.get())};

  ASSERT_TRUE(ShowPainted(*owner, ownerDelegate));
  ASSERT_TRUE(ShowPainted(*owned, ownedDelegate));
  ASSERT_TRUE(ShowPainted(*window, windowDelegate));
  // The shadow is shown after its window and must still go in below it.
  ASSERT_TRUE(ShowPainted(*shadow, shadowDelegate));
  EXPECT_EQ(GetWindow(hwndOf[0], GW_HWNDNEXT), hwndOf[1]) << "the shadow is not right below its window when shown";

  // Another window comes up, then the window is raised again: its shadow comes with it.
  ASSERT_TRUE(ShowPainted(*other, otherDelegate));
  // Raising the other window first gives the next Raise something to pass, so the shadow really
  // has to move along.
  other->Raise();
  window->Raise();
  EXPECT_TRUE(PumpUntil([&] { return GetWindow(hwndOf[0], GW_HWNDNEXT) == hwndOf[1]; }))
      << "the shadow stayed behind when its window was raised";
  // Becoming topmost restacks the window in another way than Raise does, and the shadow has to
  // follow there too.
  window->SetTopmost(true);
  EXPECT_TRUE(PumpUntil([&] { return GetWindow(hwndOf[0], GW_HWNDNEXT) == hwndOf[1]; }))
      << "the shadow stayed behind when its window became topmost";

  // The owner raised: what it owns stays above it.
  owner->Raise();
  HWND above = ui::win32_backend::HandleOf(owner.get());
  // GW_HWNDPREV walks upwards from the owner to the top of the stack. The result is gathered over
  // the whole walk because other windows may stand between the owner and the owned one.
  bool ownedAbove = false;
  while ((above = GetWindow(above, GW_HWNDPREV)) != nullptr) ownedAbove |= above == ui::win32_backend::HandleOf(owned.get());
  EXPECT_TRUE(ownedAbove) << "the owned window fell below its owner";
  EXPECT_EQ(GetWindow(ui::win32_backend::HandleOf(owned.get()), GW_OWNER), ui::win32_backend::HandleOf(owner.get()));
}

TEST_F(LayeredWindowTest, ReportsTheHostsInputInTheFrameworksTerms) {
  Delegate delegate;
  ui::NativeWindowParams params = At({200, 150, 400, 300});
  params.doubleClicks = true;
  auto window = Make(params, delegate);
  const HWND hwnd = ui::win32_backend::HandleOf(window.get());
  ASSERT_TRUE(ShowPainted(*window, delegate, true));
  // Showing and activating the window may have reported messages of their own; Find answers the
  // first match, so the list starts empty here.
  delegate.Forget();

  // The wheel comes with a screen point, the framework wants window pixels.
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(230, 170));
  // Typed text: 中 as UTF-16 arrives as one two-byte GBK character; a key's control
  // character (backspace) is the key message's, not text.
  PostMessageW(hwnd, WM_CHAR, 0x4E2D, 0);
  PostMessageW(hwnd, WM_CHAR, 0x08, 0);
  PostMessageW(hwnd, WM_CHAR, 'a', 0);
  PostMessageW(hwnd, WM_KEYDOWN, VK_BACK, 0);
  PostMessageW(hwnd, WM_KEYDOWN, VK_PROCESSKEY, 0);
  // Posted last on purpose: posted messages are taken in order, so once the close is reported as a
  // system command, the wheel, text and key messages before it have been handled.
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kSysCommand).has_value(); }));

  const std::optional<Heard> wheel = delegate.Find(ui::msg::kMouseWheel);
  ASSERT_TRUE(wheel.has_value());
  // The wheel's turn is the signed upper half of wParam; without the cast to 16 bits, -120 would
  // read as 65416.
  EXPECT_EQ(static_cast<std::int16_t>(wheel->wParam >> 16), -120);
  // The window's corner is at (200, 150), so the screen point (230, 170) becomes (30, 20).
  EXPECT_EQ(ui::UnpackPoint(wheel->lParam), (ui::Point{30, 20}));
  EXPECT_EQ(delegate.Characters(), (std::vector<std::uintptr_t>{0xD6D0, 'a'}));
  const std::optional<Heard> key = delegate.Find(ui::msg::kKeyDown);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->wParam, static_cast<std::uintptr_t>(VK_BACK));
  EXPECT_EQ(delegate.Find(ui::msg::kSysCommand)->wParam, ui::syscmd::kClose) << "closing is the framework's to do";
  // Windows' default answer to WM_CLOSE destroys the window, so the handle being alive shows that
  // the close was only reported.
  EXPECT_TRUE(IsWindow(hwnd));
}

// Writes the recorded moves as " x,y" in window pixels, in order, for the failure message of the
// test below.
std::string Moves(const Delegate& delegate) {
  std::string moves;
  for (const Heard& h : delegate.All()) {
    if (h.message != ui::msg::kMouseMove) continue;
    const ui::Point p = ui::UnpackPoint(h.lParam);
    moves += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return moves;
}

TEST_F(LayeredWindowTest, ThePointerOnTheXServerReachesTheWindowAsThePressedControlsInput) {
  Delegate delegate;
  ui::NativeWindowParams params = At({200, 150, 400, 300});
  auto window = Make(params, delegate);
  ASSERT_TRUE(ShowPainted(*window, delegate, true));
  delegate.Forget();
  // The window covers (200, 150) to (400, 300). The pointer presses inside, releases outside at
  // (450, 350), comes back in without a button, then leaves for (600, 500). The sleeps keep these
  // steps apart in time.
  ASSERT_TRUE(Xdotool("mousemove 300 200 mousedown 1 mousemove 450 350 mouseup 1 sleep 0.3 mousemove 350 250 sleep 0.3 mousemove 600 500"));
  ASSERT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kLButtonUp).has_value(); }))
      << "the release never reached the window";
  const std::optional<Heard> press = delegate.Find(ui::msg::kLButtonDown);
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(ui::UnpackPoint(press->lParam), (ui::Point{100, 50})) << "the press in window pixels";
  // The press captured the pointer: the release outside still reaches the window.
  EXPECT_EQ(ui::UnpackPoint(delegate.Find(ui::msg::kLButtonUp)->lParam), (ui::Point{250, 200}));
  // Only the last move counts, so last is overwritten along the list: (600, 500) less the corner
  // (200, 150) is (400, 350). No button is held by then, so the press's capture cannot be what
  // brings this move.
  EXPECT_TRUE(PumpUntil([&] {
    std::optional<Heard> last;
    for (const Heard& h : delegate.All()) {
      if (h.message == ui::msg::kMouseMove) last = h;
    }
    return last && ui::UnpackPoint(last->lParam) == ui::Point{400, 350};
  })) << "after a release outside, the pointer came back and left, and that leave never reached the window as a move to where it went; it heard " << Moves(delegate);
}

TEST_F(LayeredWindowTest, AQuickSecondPressIsADoubleClickAndASizeDragKeepsTheLimits) {
  Delegate delegate;
  ui::NativeWindowParams params = At({200, 150, 400, 300});
  params.doubleClicks = true;
  auto window = Make(params, delegate);
  ASSERT_TRUE(ShowPainted(*window, delegate, true));
  // The presses come 80 ms apart, within Windows' default double-click time of 500 ms.
  ASSERT_TRUE(Xdotool("mousemove 300 200 click --repeat 2 --delay 80 1"));
  EXPECT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kLButtonDblClk).has_value(); }))
      << "the second press was no double click";

  // The framework starts a size drag on a press in its size box; the pointer then sizes the
  // window from that corner, within the limits.
  window->SetSizeLimits({120, 100}, {230, 170});
  // The double click left presses and releases in the list. Without this the next wait would be
  // met at once by an old press, and the check for no release at the end would find an old one.
  delegate.Forget();
  ASSERT_TRUE(Xdotool("mousemove 398 298 mousedown 1"));
  ASSERT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kLButtonDown).has_value(); }));
  // The point is in window pixels: the press at (398, 298) on the screen less the corner (200,
  // 150).
  window->BeginResizeDrag({198, 148}, ui::hit::kBottomRight);
  // The first move asks for 222 x 162, within the limits. The second, 72 and 62 from the press,
  // asks for 272 x 212 and is held to 230 x 170; the top left corner stays, which gives {200, 150,
  // 430, 320}.
  ASSERT_TRUE(Xdotool("mousemove 420 310 sleep 0.2 mousemove 470 360 sleep 0.2 mouseup 1"));
  EXPECT_TRUE(PumpUntil([&] { return window->Bounds() == ui::Rect{200, 150, 430, 320}; }))
      << "the window is " << window->Bounds().width() << " x " << window->Bounds().height();
  EXPECT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kSize).has_value(); })) << "no size message";
  EXPECT_FALSE(delegate.Find(ui::msg::kLButtonUp).has_value()) << "the drag's release reached the controls";
}

TEST_F(LayeredWindowTest, KeysTypedOnTheXServerComeAsKeyThenText) {
  Delegate delegate;
  auto window = Make(At({200, 150, 400, 300}), delegate);
  ASSERT_TRUE(ShowPainted(*window, delegate, true));
  // X gives a window the keyboard once it is clicked.
  ASSERT_TRUE(Xdotool("mousemove 300 200 click 1 sleep 0.3 type a"));
  ASSERT_TRUE(PumpUntil([&] { return !delegate.Characters().empty(); })) << "no text arrived";
  // Xdotool returns without waiting for the program it started, so the backspace is sent only
  // after the letter's text has arrived; otherwise the two runs could overlap.
  ASSERT_TRUE(Xdotool("key BackSpace"));
  ASSERT_TRUE(PumpUntil([&] {
    for (const Heard& h : delegate.All()) {
      if (h.message == ui::msg::kKeyDown && h.wParam == VK_BACK) return true;
    }
    return false;
  })) << "the backspace key never arrived";
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> keyboard;
  for (const Heard& h : delegate.All()) {
    if (h.message == ui::msg::kKeyDown || h.message == ui::msg::kChar) keyboard.emplace_back(h.message, h.wParam);
  }
  // A key message carries the virtual key code, which for a letter is its capital, while the text
  // message carries the character typed: 'A', then 'a'.
  const std::vector<std::pair<std::uint32_t, std::uintptr_t>> expected = {
      {ui::msg::kKeyDown, 'A'}, {ui::msg::kChar, 'a'}, {ui::msg::kKeyDown, VK_BACK}};
  EXPECT_EQ(keyboard, expected) << "the key before its text, and no text for backspace";
}

TEST_F(LayeredWindowTest, APopupHearsOfAPressOutsideItAndNotOfOneInside) {
  // The press outside lands on another window (Wine sees no press on the bare X root).
  Delegate otherDelegate;
  auto other = Make(At({600, 500, 800, 700}), otherDelegate);
  ASSERT_TRUE(ShowPainted(*other, otherDelegate, true));
  Delegate delegate;
  ui::NativeWindowParams params = At({200, 150, 400, 300});
  params.popup = true;
  params.toolWindow = true;
  auto popup = Make(params, delegate);
  ASSERT_TRUE(ShowPainted(*popup, delegate, true));
  delegate.Forget();
  // kActivate with a wParam of 0 is how the popup is told that it lost its place, here by a press
  // outside.
  auto deactivated = [&] {
    for (const Heard& h : delegate.All()) {
      if (h.message == ui::msg::kActivate && h.wParam == 0) return true;
    }
    return false;
  };
  // Hidden by the framework, it gives the pointer back without hearing of a press.
  popup->SetVisible(false, false);
  popup->SetVisible(true, true);
  // A condition that is never true turns PumpUntil into a plain 300 ms of dispatching, time for a
  // wrongly sent message to arrive before its absence is checked.
  PumpUntil([] { return false; }, 300);
  EXPECT_FALSE(deactivated()) << "hiding the popup told it of a press outside";
  ASSERT_TRUE(Xdotool("mousemove 300 200 click 1"));
  // Waiting for the release lets the whole click be handled before the check that nothing was
  // deactivated.
  ASSERT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kLButtonUp).has_value(); }));
  EXPECT_FALSE(deactivated()) << "a press inside the popup closed it";
  // (700, 600) is in the middle of the other window and well outside the popup, which ends at
  // (400, 300).
  ASSERT_TRUE(Xdotool("mousemove 700 600 click 1"));
  EXPECT_TRUE(PumpUntil(deactivated)) << "the popup never heard of the press outside it";
}

TEST_F(LayeredWindowTest, TheInputMethodComposesWhereTheUserPressedAndItsTextArrives) {
  Delegate delegate;
  auto window = Make(At({200, 150, 400, 300}), delegate);
  const HWND hwnd = ui::win32_backend::HandleOf(window.get());
  ASSERT_TRUE(ShowPainted(*window, delegate, true));
  // The press comes first because its place, (40, 30) in window pixels, is where the composition
  // is expected to open.
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 30));
  PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
  ASSERT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kLButtonUp).has_value(); }));
  // SendMessageW returns only after the window has handled the message, so the positions can be
  // read from the context straight away.
  SendMessageW(hwnd, WM_IME_STARTCOMPOSITION, 0, 0);
  HIMC context = ImmGetContext(hwnd);
  ASSERT_NE(context, nullptr);
  COMPOSITIONFORM composition{};
  ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
  EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_POINT));
  EXPECT_EQ(composition.ptCurrentPos.x, 40);
  EXPECT_EQ(composition.ptCurrentPos.y, 30);
  CANDIDATEFORM candidates{};
  ASSERT_TRUE(ImmGetCandidateWindow(context, 0, &candidates));
  EXPECT_EQ(candidates.ptCurrentPos.x, 40);
  // The candidate list has to start lower than the line being composed, so its y must be greater
  // than 30, with x unchanged.
  EXPECT_GT(candidates.ptCurrentPos.y, 30) << "the candidates cover the composition";
  ImmReleaseContext(hwnd, context);
  SendMessageW(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
  // The composed text comes as the input method's characters, typed as GBK.
  PostMessageW(hwnd, WM_IME_CHAR, 0x6587, 0);
  // U+6587 is the bytes CE C4 in GBK and arrives as the one character 0xCEC4.
  EXPECT_TRUE(PumpUntil([&] { return delegate.Characters() == std::vector<std::uintptr_t>{0xCEC4}; }));
}

TEST_F(LayeredWindowTest, MinimisedItPaintsNothingUntilRestoredAndTheDesktopsMinimiseIsTheFrameworksToDo) {
  Delegate delegate;
  auto window = Make(At({200, 150, 300, 250}), delegate);
  const HWND hwnd = ui::win32_backend::HandleOf(window.get());
  ASSERT_TRUE(ShowPainted(*window, delegate, true));
  window->SetMinimized(true);
  EXPECT_TRUE(IsIconic(hwnd));
  // Something is left to paint, so the false answer of the next Update comes from the minimised
  // state and not from an empty invalid area.
  window->Invalidate({0, 0, 10, 10});
  EXPECT_FALSE(window->Update()) << "a minimised window painted";
  window->SetMinimized(false);
  EXPECT_FALSE(IsIconic(hwnd));
  // Nothing is invalidated again after restoring, yet the window must have something to paint.
  EXPECT_TRUE(window->Update()) << "the restored window did not paint again";
  EXPECT_FALSE(delegate.Find(ui::msg::kSysCommand).has_value()) << "the window reported what it was asked to do";
  // This is the way the desktop asks, unlike SetMinimized above. The request is only passed on as
  // kMinimize, and the window stays as it is until the framework decides.
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(PumpUntil([&] { return delegate.Find(ui::msg::kSysCommand).has_value(); }));
  EXPECT_EQ(delegate.Find(ui::msg::kSysCommand)->wParam, ui::syscmd::kMinimize);
  EXPECT_FALSE(IsIconic(hwnd)) << "the system minimised the window behind the framework's back";
}

TEST_F(LayeredWindowTest, OperationsFromAnotherThreadRunOnTheWindowsThread) {
  Delegate delegate;
  auto window = Make(At({200, 150, 300, 250}), delegate);
  const HWND hwnd = ui::win32_backend::HandleOf(window.get());
  ASSERT_TRUE(ShowPainted(*window, delegate));
  std::thread worker([&] {
    window->SetBounds({250, 180, 370, 300});
    window->SetTitle("moved");
  });
  // The window's thread dispatches nothing while it waits here, so SetBounds and SetTitle must
  // return without waiting for that thread; a call that did would lock both threads for good.
  worker.join();
  // No message has been dispatched since the worker asked, so Bounds answers with the requested
  // place. The system's own rectangle is checked below, once messages run.
  EXPECT_EQ(window->Bounds(), (ui::Rect{250, 180, 370, 300})) << "the place asked for answers at once";
  EXPECT_TRUE(PumpUntil([&] {
    RECT now{};
    GetWindowRect(hwnd, &now);
    return now.left == 250 && now.top == 180 && now.right == 370 && now.bottom == 300;
  })) << "the window never went where the worker asked";
  EXPECT_TRUE(PumpUntil([&] { return FindWindowA(nullptr, "moved") == hwnd; }));
  EXPECT_FALSE(delegate.Find(ui::msg::kMove).has_value()) << "the window reported a move it was asked for";
  // Painted at its new size, it hands the whole new frame over.
  EXPECT_TRUE(PumpUntil([&] {
    window->Update();
    // Index 119 * 120 + 119 is the bottom right pixel of the 120 x 120 frame. The old frame was
    // 100 x 100 and did not reach it, so the body colour there shows that the larger frame was
    // handed over.
    return PrintedFrame(hwnd, {120, 120})[119 * 120 + 119] == kBody;
  }));
}

}  // namespace
