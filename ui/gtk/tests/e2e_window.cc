// A skinned window for the end-to-end test: `e2e_window SKIN_FOLDER REPORT_FILE [MODE [TEXT]]`.
// It shows the skin "window.xml" at (100, 100), appends "shown BACKEND" to the report once its
// skin is laid out, "click NAME" for each click notification and "text NAME TEXT" (ANSI) for
// each change of an edit's text; a click of the button "login" closes it. Modes:
//   popup      a popup menu window; reports "deactivated" and closes when told it lost the
//              pointer (a press outside it).
//   track      also reports "down X Y" and "up X Y" once a left press or release has been
//              handled (a caption or size-box press has started the host's drag by then),
//              "move X Y", "size W H" and "wheel DELTA X Y" as the messages arrive.
//   clipboard  puts TEXT (ANSI) on the clipboard once shown, reports "clipboard set" and
//              keeps serving it.
//   owner      also shows "owned.xml" at (300, 200), owned by the window; a click of
//              "raise" shows the owner again, of "minimize" minimises it; the owner
//              restores itself and reports "restored" when the file "restore" appears in
//              the skin folder (it removes the file). The button "raise" turns grey after
//              the raise and white after the restore: that repaint reaches the X server
//              after the restacking, so a screenshot showing the new colour shows the new
//              stacking.
//   folder     opens the folder picker titled "请选择安装目录" once shown and reports
//              "folder PATH" (UTF-8) or "folder cancelled", then closes.
//   scroll     reports as track does, and "scroll N" whenever the scroll offset of the
//              container "page" changes; a release's "up" comes after the offset it left.
//   stack      first shows "backdrop.xml" at (0, 0), 1024 x 768, and "cover.xml" at
//              (300, 30), 200 x 120, then the window, owned by the backdrop, over them. It
//              carries out the word in the file "command" of the skin folder when it appears
//              (it removes the file) and reports "done WORD": "cover" raises the cover,
//              "backdrop" raises the backdrop (and so the window it owns), "raise" raises the
//              window, "move" moves it to (500, 400), "hide" hides it and "show" shows it
//              without taking the activation.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/ansi.h"
#include "ui/container.h"
#include "ui/control.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace {

// Posted to itself on a press or release, so that the report follows the default handling.
constexpr std::uint32_t kPressHandled = ui::msg::kUser + 300;
constexpr std::uint32_t kReleaseHandled = ui::msg::kUser + 301;
constexpr std::uintptr_t kRestorePollTimer = 1;
constexpr std::uint32_t kRestorePollMilliseconds = 50;
constexpr std::uintptr_t kScrollPollTimer = 2;
constexpr std::uintptr_t kCommandPollTimer = 3;

enum class Mode { kPlain, kPopup, kTrack, kClipboard, kOwner, kFolder, kScroll, kStack };

std::string PointText(std::intptr_t packed) {
  const ui::Point point = ui::UnpackPoint(packed);
  return std::to_string(point.x) + " " + std::to_string(point.y);
}

class E2eWindow : public ui::Window {
 public:
  E2eWindow(std::string folder, std::string skinFile, std::string report, Mode mode, std::string clipboardText)
      : folder_(std::move(folder)),
        skinFile_(std::move(skinFile)),
        report_(std::move(report)),
        mode_(mode),
        clipboardText_(std::move(clipboardText)) {}
  ~E2eWindow() override {
    if (firstFrameWatch_.joinable()) firstFrameWatch_.join();
  }

  std::string SkinFolder() const override { return folder_; }
  std::string SkinFile() const override { return skinFile_; }

  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override {
    handled = false;
    if (mode_ == Mode::kPopup && message == ui::msg::kActivate && wParam == 0) {
      Report("deactivated");
      Close(0);
    }
    if (mode_ == Mode::kTrack || mode_ == Mode::kScroll) Track(message, wParam, lParam, handled);
    if (mode_ == Mode::kScroll && message == ui::msg::kTimer && wParam == kScrollPollTimer) {
      handled = true;
      ReportScroll();
    }
    if (mode_ == Mode::kStack && message == ui::msg::kTimer && wParam == kCommandPollTimer) {
      handled = true;
      RunCommand();
    }
    if (mode_ == Mode::kOwner && message == ui::msg::kTimer && wParam == kRestorePollTimer) {
      handled = true;
      const std::filesystem::path command = std::filesystem::path(folder_) / "restore";
      std::error_code error;
      if (std::filesystem::remove(command, error)) {
        ShowWindow(ui::show::kRestore);
        MarkRestacked("#FFFFFFFF");
        Report("restored");
      }
    }
    return 0;
  }

  // The windows "cover" and "backdrop" raise in the stack mode.
  void SetStack(ui::Window* cover, ui::Window* backdrop) {
    cover_ = cover;
    backdrop_ = backdrop;
  }

  void OnNotify(const ui::Notification& n) override {
    if (n.type == "windowinit") {
      Report("shown " + std::string(ui::CurrentBackend().Name()));
      // A worker learns when the first frame is on screen; its own file, as the report's
      // lines are compared whole.
      firstFrameWatch_ = std::thread([this, file = std::filesystem::path(folder_) / "first-frame"] {
        if (WaitForFirstFrame(kFirstFrameWaitMs)) std::ofstream(file) << "shown\n";
      });
      if (mode_ == Mode::kClipboard && ui::CurrentBackend().SetClipboardText(clipboardText_)) Report("clipboard set");
      if (mode_ == Mode::kOwner) SetTimer(nullptr, kRestorePollTimer, kRestorePollMilliseconds);
      if (mode_ == Mode::kScroll) SetTimer(nullptr, kScrollPollTimer, kRestorePollMilliseconds);
      if (mode_ == Mode::kStack) SetTimer(nullptr, kCommandPollTimer, kRestorePollMilliseconds);
      if (mode_ == Mode::kFolder) {
        const std::optional<std::string> folder = BrowseForFolder("请选择安装目录");
        Report(folder ? "folder " + platform::ansi::ToUtf8(*folder) : std::string("folder cancelled"));
        Close(0);
      }
    }
    if (n.type == "textchanged" && n.sender != nullptr) Report("text " + n.sender->Name() + " " + n.sender->Text());
    if (n.type == "click" && n.sender != nullptr) {
      const std::string name = n.sender->Name();
      Report("click " + name);
      if (name == "login") Close(0);
      if (name == "raise") {
        ShowWindow(ui::show::kShow);
        MarkRestacked("#FF808080");
      }
      if (name == "minimize") ShowWindow(ui::show::kMinimize);
    }
  }

 private:
  void Track(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam, bool& handled) {
    switch (message) {
      case ui::msg::kLButtonDown:
        PostMessage(kPressHandled, 0, lParam);
        break;
      case ui::msg::kLButtonUp:
        PostMessage(kReleaseHandled, 0, lParam);
        break;
      case kPressHandled:
        Report("down " + PointText(lParam));
        handled = true;
        break;
      case kReleaseHandled:
        // A drag's last offset comes before its end.
        if (mode_ == Mode::kScroll) ReportScroll();
        Report("up " + PointText(lParam));
        handled = true;
        break;
      case ui::msg::kMove:
        Report("move " + PointText(lParam));
        break;
      case ui::msg::kSize:
        Report("size " + PointText(lParam));
        break;
      case ui::msg::kMouseWheel:
        Report("wheel " + std::to_string(static_cast<std::int16_t>((wParam >> 16) & 0xFFFF)) + " " + PointText(lParam));
        break;
      default:
        break;
    }
  }

  void ReportScroll() {
    auto* page = Find<ui::Container>("page");
    const int offset = page != nullptr ? page->ScrollY() : -1;
    if (offset != lastScroll_) Report("scroll " + std::to_string(offset));
    lastScroll_ = offset;
  }

  void RunCommand() {
    const std::filesystem::path file = std::filesystem::path(folder_) / "command";
    std::string word;
    if (!(std::ifstream(file) >> word)) return;
    std::error_code error;
    std::filesystem::remove(file, error);
    if (word == "cover" && cover_ != nullptr) cover_->Raise();
    if (word == "backdrop" && backdrop_ != nullptr) backdrop_->Raise();
    if (word == "raise") Raise();
    if (word == "move") Move({500, 400});
    if (word == "hide") Show(false);
    if (word == "show") Show(true, false);
    Report("done " + word);
  }

  void MarkRestacked(const char* colour) {
    if (ui::Control* raise = Find<ui::Control>("raise")) raise->SetAttribute("bkcolor", colour);
  }

  void Report(const std::string& line) { std::ofstream(report_, std::ios::app) << line << "\n"; }

  static constexpr std::uint32_t kFirstFrameWaitMs = 10000;
  std::thread firstFrameWatch_;

  std::string folder_;
  std::string skinFile_;
  std::string report_;
  Mode mode_;
  std::string clipboardText_;
  int lastScroll_ = 0;
  ui::Window* cover_ = nullptr;
  ui::Window* backdrop_ = nullptr;
};

// The mode the arguments after SKIN_FOLDER and REPORT_FILE name; nothing when they name none.
std::optional<Mode> ParseMode(int argc, char** argv) {
  if (argc == 3) return Mode::kPlain;
  const std::string name = argc >= 4 ? argv[3] : "";
  if (argc == 5 && name == "clipboard") return Mode::kClipboard;
  if (argc != 4) return std::nullopt;
  constexpr std::pair<const char*, Mode> kModes[] = {
      {"popup", Mode::kPopup}, {"track", Mode::kTrack},   {"owner", Mode::kOwner},
      {"folder", Mode::kFolder}, {"scroll", Mode::kScroll}, {"stack", Mode::kStack}};
  for (const auto& [text, mode] : kModes) {
    if (name == text) return mode;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Mode> mode = ParseMode(argc, argv);
  if (!mode) return 2;
  // Created and shown first, so that they stand below the window.
  std::unique_ptr<E2eWindow> backdrop;
  std::unique_ptr<E2eWindow> cover;
  if (*mode == Mode::kStack) {
    backdrop = std::make_unique<E2eWindow>(argv[1], "backdrop.xml", argv[2], Mode::kPlain, "");
    cover = std::make_unique<E2eWindow>(argv[1], "cover.xml", argv[2], Mode::kPlain, "");
    if (!backdrop->Create(nullptr, "KestroE2EBackdrop", ui::style::kPopup, 0, {0, 0, 1024, 768})) return 1;
    if (!cover->Create(nullptr, "KestroE2ECover", ui::style::kPopup, 0, {300, 30, 500, 150})) return 1;
    backdrop->Show(true, true);
    cover->Show(true, true);
  }
  E2eWindow window(argv[1], "window.xml", argv[2], *mode, *mode == Mode::kClipboard ? argv[4] : "");
  window.SetStack(cover.get(), backdrop.get());
  const std::uint32_t exStyle = *mode == Mode::kPopup ? ui::exstyle::kPopupMenu : 0;
  if (!window.Create(backdrop.get(), "KestroE2E", ui::style::kPopup, exStyle, {100, 100, 400, 300})) return 1;
  std::unique_ptr<E2eWindow> owned;
  if (*mode == Mode::kOwner) {
    owned = std::make_unique<E2eWindow>(argv[1], "owned.xml", argv[2], Mode::kPlain, "");
    if (!owned->Create(&window, "KestroE2EOwned", ui::style::kPopup, 0, {300, 200, 500, 350})) return 1;
    owned->Show(true, false);
  }
  return window.ShowModal() == 0 ? 0 : 1;
}
