// What the drawer's page tests share: a home frame and a login window on the headless
// backend, a drawer waiting for a sign-in, the sign-in itself with a reply of the reference
// service's form, and the account's stored settings.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "accel/client_state.h"
#include "catalogue/carrier.h"
#include "catalogue/process_catalogue.h"
#include "common/text.h"
#include "core/enciphered_text.h"
#include "core/sign_in_rules.h"
#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/panels.h"
#include "pages/second_dialog.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testing/ui_driver.h"
#include "ui/option.h"

namespace drawer_tests {

namespace driver = testing_support;
using pages::CDrawerDialog;
using pages::CSecondDialog;

constexpr const char* kAccount = "demo@kestro.example";
// The reference service's demo reply: super member until 2026-12-31, service date
// 2025-06-01, public address in the Unicom range of the shipped carrier list.
constexpr const char* kDemoReply = "Y|2026-12-31|0|100|0|2025-06-01|0|0|203.0.113.57";

class DrawerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(platform::fs::InstallDirectory() + "user.ini");
    pages::TheClientState().Reset();
    catalogue::SetCarrierCode("349");
    catalogue::ProcessNodeLists().SetManualNodeName("");
    SetUpWindows();
  }

  void TearDown() override {
    // A list build still on its way ends before the windows go.
    RunUntil([] { return catalogue::ProcessNodeLists().NodeListsReady(); });
    CloseNotice();
    CloseWindows();
  }

  // The home frame, the login window and a drawer waiting for a sign-in.
  void SetUpWindows() {
    ui::Window& home = *core::AdoptWindow(core::WindowRole::HomeFrame, std::make_unique<ui::Window>());
    ASSERT_TRUE(home.Create(nullptr, "home", ui::style::kPopup, 0, {0, 0, 20, 20}));
    ui::Window& login = *core::AdoptWindow(core::WindowRole::Login, std::make_unique<ui::Window>());
    ASSERT_TRUE(login.Create(&home, "login", ui::style::kPopup, 0, {10, 10, 410, 310}));
    // Keeps the loop waking while a slide or a worker runs.
    login.SetTimer(nullptr, 1, 10);
    login.Show();
    pages::CreateDrawer(login);
  }

  static void CloseWindows() {
    pages::ClosePanels();
    driver::RunUntilIdle();
    core::ReleaseWindows();
  }

  // Closes the announcement window a test left open. Defined by the tests that open one.
  virtual void CloseNotice() {}

  // Runs the UI loop until `done` holds (failing after ten seconds), then until idle.
  static void RunUntil(const std::function<bool()>& done) {
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::MessageLoop::ForCurrentThread()->RunUntil(
        [&] { return done() || platform::clock::UnscaledTickCount() - start > 10000; });
    driver::RunUntilIdle();
    ASSERT_TRUE(done());
  }

  static void Store(const char* key, const char* value) {
    core::UserSettings::Installed().WriteEnciphered(kAccount, key, value);
  }
  static std::string Stored(const char* key) {
    return core::UserSettings::Installed().ReadEnciphered(kAccount, key, "(none)");
  }

  // Signs in with `reply` and waits until the drawer is out on the membership page, its
  // settings loaded.
  void SignIn(const std::string& reply = kDemoReply, const char* account = kAccount) {
    core::SignInRecord record;
    record.account = account;
    core::SignInReply read = core::ReadSignInReply(reply);
    record.replyFields = std::move(read.fields);
    record.expiryLabel = std::move(read.expiryLabel);
    core::StoreSignIn(record);
    pages::ShowPanelsAfterSignIn(account);
    RunUntil([] {
      const CSecondDialog* panel = pages::MainPanel();
      return panel != nullptr && panel->drawerOpen && panel->SlidesIdle();
    });
    drawer_ = pages::Drawer();
  }

  template <class T = ui::Control>
  T& Get(const std::string& name) {
    T* control = drawer_->Find<T>(name);
    EXPECT_NE(control, nullptr) << name;
    return *control;
  }
  bool Selected(const std::string& name) { return Get<ui::Option>(name).Selected(); }
  void Click(const std::string& name) { ASSERT_TRUE(driver::Click(Get(name))) << name; }
  void OnPage(int page) {
    drawer_->SelectPage(page);
    driver::RunUntilIdle();
  }

  CDrawerDialog* drawer_ = nullptr;
};

}  // namespace drawer_tests
