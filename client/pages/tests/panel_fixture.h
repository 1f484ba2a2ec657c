// What the window tests of the main panel and the drawer share: a login window owning the
// process's drawer, the UI loop run until something holds, a sign-in that waits for the
// drawer's first slide, and clicks that wait for the slides they start. Every test starts with
// a new account (no settings file).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "testing/ui_driver.h"
#include "ui/message_loop.h"

namespace pages_testing {

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    core::UserSettings::Installed().Remove();
    ui::Window& login = *core::AdoptWindow(core::WindowRole::Login, std::make_unique<ui::Window>());
    ASSERT_TRUE(login.Create(LoginOwner(), "login", ui::style::kPopup, 0, {10, 10, 410, 310}));
    // Keeps the loop waking while a slide or the hover poller works on its thread.
    login.SetTimer(nullptr, 1, 10);
    login.Show();
    login_ = &login;
    pages::CreateDrawer(login);
  }

  void TearDown() override {
    pages::ClosePanels();
    testing_support::RunUntilIdle();
    core::ReleaseWindows();
  }

  // The login window's owner (none by default).
  virtual ui::Window* LoginOwner() { return nullptr; }

  // Runs the UI loop until `done` holds (failing after five seconds), then until idle.
  static void RunUntil(const std::function<bool()>& done) {
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::MessageLoop::ForCurrentThread()->RunUntil(
        [&] { return done() || platform::clock::UnscaledTickCount() - start > 5000; });
    testing_support::RunUntilIdle();
    ASSERT_TRUE(done());
  }

  // Signs `account` in and waits for the first slide to bring the drawer out.
  void SignIn(const std::string& account = "player1") {
    pages::ShowPanelsAfterSignIn(account);
    RunUntil([] {
      const pages::CSecondDialog* panel = pages::MainPanel();
      return panel != nullptr && panel->drawerOpen && panel->SlidesIdle();
    });
    panel_ = pages::MainPanel();
    drawer_ = pages::Drawer();
  }

  // Clicks a control of the panel or the drawer and waits for the slide it starts.
  void ClickAndSettle(ui::Window& window, const std::string& name) {
    ui::Control* control = window.Find<ui::Control>(name);
    ASSERT_NE(control, nullptr) << name;
    ASSERT_TRUE(testing_support::Click(*control)) << name;
    RunUntil([this] { return panel_->SlidesIdle(); });
  }

  ui::Window* login_ = nullptr;
  pages::CSecondDialog* panel_ = nullptr;
  pages::CDrawerDialog* drawer_ = nullptr;
};

}  // namespace pages_testing
