// The notification-area icon: added from the skin's PNG, refused without one, its mouse
// messages handed to its owner as the framework expects them, and gone with its object.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
#include "tests/screen.h"
#include "ui/backend.h"
#include "win32/win32_api.h"
#include "win32/win32_tray.h"

#include <shellapi.h>

namespace {

using namespace win32_testing;

// A 16 x 16 PNG: a blue square on transparency.
const unsigned char kIconPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0xF3, 0xFF, 0x61, 0x00,
    0x00, 0x00, 0x1C, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x60, 0x18, 0x34, 0x40, 0x35, 0xF9, 0xF5,
    0x7F, 0x52, 0xF0, 0xA8, 0x01, 0xA3, 0x06, 0x0C, 0x57, 0x03, 0x06, 0x0C, 0x00, 0x00, 0x90, 0xB6, 0x60,
    0x30, 0x5F, 0x11, 0xD5, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

constexpr std::uint32_t kIconBlue = 0x2563EB;

struct Report {
  std::uint32_t message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  friend bool operator==(const Report&, const Report&) = default;
};

class RecordingOwner : public ui::NativeWindowDelegate {
 public:
  void PostNativeMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    std::lock_guard<std::mutex> lock(mutex_);
    reports_.push_back({message, wParam, lParam});
  }
  void PaintNative(ui::Painter&) override {}
  std::vector<Report> Reports() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return reports_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
};

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << kNoDisplay;
    std::ofstream(folder_.File("128.png"), std::ios::binary).write(reinterpret_cast<const char*>(kIconPng), sizeof kIconPng);
    std::ofstream(folder_.File("text.png")) << "no picture";
  }
  ui::TrayIconParams Params(const std::string& file) {
    ui::TrayIconParams params;
    params.iconId = 128;
    params.iconFile = folder_.File(file);
    params.tip = "Kestro \xBC\xD3\xCB\xD9";
    params.owner = &owner_;
    params.message = 0x401;
    return params;
  }

  testing_support::TempDir folder_;
  RecordingOwner owner_;
};

TEST_F(TrayIconTest, RefusesAnIconWithoutAPicture) {
  EXPECT_EQ(ui::win32_backend::CreateNotifyIcon(Params("missing.png")), nullptr);
  EXPECT_EQ(ui::win32_backend::CreateNotifyIcon(Params("text.png")), nullptr);
}

TEST_F(TrayIconTest, HandsTheShellsMouseMessagesToItsOwnerAndGoesWithItsObject) {
  std::unique_ptr<ui::TrayIcon> icon = ui::win32_backend::CreateNotifyIcon(Params("128.png"));
  ASSERT_NE(icon, nullptr) << "the shell refused the icon";
  // A tip longer than the shell's field is cut, not refused.
  icon->SetTip(std::string(300, 'x'));
  HWND window = FindWindowW(L"KestroNotifyIcon", nullptr);
  ASSERT_NE(window, nullptr);
  // What the shell sends the icon's window: its callback message with the mouse message.
  for (UINT mouse : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP}) {
    PostMessageW(window, WM_APP + 0x4C, 128, mouse);
  }
  const std::vector<Report> expected = {{0x401, 128, WM_LBUTTONDOWN}, {0x401, 128, WM_LBUTTONDBLCLK},
                                        {0x401, 128, WM_RBUTTONUP}};
  EXPECT_TRUE(PumpUntil([&] { return owner_.Reports().size() >= expected.size(); }));
  EXPECT_EQ(owner_.Reports(), expected);

  // Wine's own notification area (a window at the screen's top left) shows the icon; a
  // click on it reaches the owner too.
  const ui::Rect corner{0, 0, 400, 200};
  std::optional<ui::Point> shown;
  EXPECT_TRUE(PumpUntil([&] { return (shown = FindOnScreen(kIconBlue, corner)).has_value(); }))
      << "the notification area never showed the icon";
  ASSERT_TRUE(shown.has_value());
  const ui::Point spot{shown->x + 4, shown->y + 4};
  ASSERT_TRUE(Xdotool("mousemove " + std::to_string(spot.x) + " " + std::to_string(spot.y) + " sleep 0.3 click 3"));
  EXPECT_TRUE(PumpUntil([&] { return owner_.Reports().size() > expected.size(); }));
  ASSERT_EQ(owner_.Reports().size(), expected.size() + 1);
  EXPECT_EQ(owner_.Reports().back(), (Report{0x401, 128, WM_RBUTTONUP})) << "the right click on the icon";

  icon.reset();
  EXPECT_TRUE(PumpUntil([&] { return !FindOnScreen(kIconBlue, corner).has_value(); })) << "the removed icon still shows";
  EXPECT_TRUE(PumpUntil([] { return FindWindowW(L"KestroNotifyIcon", nullptr) == nullptr; }))
      << "the icon's window outlived the icon";
  // The shell knows the icon no more: changing it fails.
  NOTIFYICONDATAW gone{};
  gone.cbSize = sizeof gone;
  gone.hWnd = window;
  gone.uID = 128;
  gone.uFlags = NIF_TIP;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &gone));
}

}  // namespace
