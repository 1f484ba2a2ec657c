#include "skin_painting.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/ansi.h"
#include "testing/ui_driver.h"
#include "ui/container.h"
#include "ui/headless.h"
#include "ui/list.h"
#include "ui/menu.h"
#include "ui/messages.h"
#include "ui/render.h"
#include "ui/window.h"

namespace snap {

class SkinPainting::Window : public testing_support::SkinFileWindow {
  using SkinFileWindow::SkinFileWindow;
};

SkinPainting::SkinPainting(std::string skinFolder, std::string file)
    : folder_(std::move(skinFolder)), file_(std::move(file)) {
  // This process paints off-screen, whatever display it reads.
  ::setenv("KESTRO_UI", "headless", 1);
}

SkinPainting::~SkinPainting() {
  if (painted_ != nullptr && painted_ != window_.get()) {
    painted_->Close();
    testing_support::RunUntilIdle();
  }
}

bool SkinPainting::Build(std::string& why) {
  if (painted_ != nullptr) return true;
  // Menu skins too: their tags join the registry only when asked.
  ui::RegisterMenuClasses();
  auto window = std::make_unique<Window>(folder_, file_);
  if (!window->Create(nullptr, "painting", ui::style::kPopup, 0)) {
    why = "cannot build a window of " + folder_ + "/" + file_;
    return false;
  }
  window->Show(true, false);
  window_ = std::move(window);
  painted_ = window_.get();
  if (dynamic_cast<ui::Menu*>(window_->Root()) != nullptr) {
    // A menu takes looks of its skin's window onto its items as it opens: it is painted as
    // the client opens it, without the drop shadow that only a compositing desktop shows.
    if (ui::HeadlessBackend* backend = ui::HeadlessBackend::Get()) backend->SetComposited(false);
    painted_ = ui::OpenMenu(*window_, file_, {0, 0}, {});
    if (painted_ == nullptr) {
      why = "cannot open the menu " + folder_ + "/" + file_;
      return false;
    }
  }
  return true;
}

namespace {

// Selects page `page` of the window's "switch" (none when negative).
bool ChoosePage(ui::Window& window, int page) {
  if (page < 0) return true;
  ui::TabLayout* pages = window.Find<ui::TabLayout>("switch");
  return pages != nullptr && pages->SelectItem(page);
}

std::optional<Patch> Read(ui::Window& window, const ui::Rect& rect, std::string& why) {
  testing_support::RunUntilIdle();
  const ui::HeadlessBackend* backend = ui::HeadlessBackend::Get();
  const ui::Canvas* canvas = backend != nullptr && window.Native() != nullptr ? backend->CanvasOf(*window.Native()) : nullptr;
  if (canvas == nullptr) {
    why = "the window painting the skin is not headless";
    return std::nullopt;
  }
  Patch patch{rect.left, rect.top, rect.width(), rect.height(), {}};
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) patch.pixels.push_back(canvas->PixelAt({x, y}) & 0xFFFFFF);
  }
  return patch;
}

}  // namespace

std::optional<Patch> SkinPainting::Paint(int page, const std::string& name,
                                         const std::map<std::string, std::string>& texts, std::string& why) {
  if (!Build(why)) return std::nullopt;
  // Control names are ANSI text, as every attribute of a skin.
  ui::Control* control = painted_->Find<ui::Control>(platform::ansi::FromUtf8(name));
  if (!ChoosePage(*painted_, page) || control == nullptr) {
    why = file_ + " has no " + name + (page < 0 ? "" : " on page " + std::to_string(page));
    return std::nullopt;
  }
  for (const auto& [label, text] : texts) {
    ui::Control* shown = painted_->Find<ui::Control>(platform::ansi::FromUtf8(label));
    if (shown == nullptr) {
      why = file_ + " has no " + label;
      return std::nullopt;
    }
    shown->SetText(platform::ansi::FromUtf8(text));
    // A label the skin hides until the program fills it shows with its text.
    shown->SetVisible(true);
  }
  testing_support::RunUntilIdle();
  return Read(*painted_, control->Position(), why);
}

std::optional<Patch> SkinPainting::Rows(int page, const std::string& name, bool firstOnly, std::string& why) {
  if (!Build(why)) return std::nullopt;
  ui::List* list = painted_->Find<ui::List>(platform::ansi::FromUtf8(name));
  if (!ChoosePage(*painted_, page) || list == nullptr) {
    why = file_ + " has no list " + name + (page < 0 ? "" : " on page " + std::to_string(page));
    return std::nullopt;
  }
  testing_support::RunUntilIdle();
  ui::Rect strip = list->Position();
  if (list->IsHeaderShown() && list->Header() != nullptr) strip.top = list->Header()->Position().bottom;
  if (firstOnly) strip.bottom = std::min(strip.bottom, strip.top + ui::List::kDefaultHeaderHeight);
  return Read(*painted_, strip, why);
}

}  // namespace snap
