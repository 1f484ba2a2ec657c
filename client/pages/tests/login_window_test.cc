// The login window on the headless backend against the reference service: the update check
// it waits for, the refused forms, a sign-in, the wrong-password page, one attempt at a time,
// cancelling, and an overlong reply.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "core/update_check.h"
#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/first_dialog.h"
#include "pages/panels.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/option.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Click;
using testing_support::RunUntilIdle;

constexpr std::uint32_t kLoginStyle = ui::style::kPopup | ui::style::kVisible | ui::style::kCaption |
                                      ui::style::kSysMenu;
const char* const kSignInPath = "/member/soft_login.php";

// Runs the UI thread until `done` or about ten seconds.
bool WaitFor(const std::function<bool()>& done) {
  for (int step = 0; step < 1000; ++step) {
    RunUntilIdle();
    if (done()) return true;
    platform::clock::Sleep(10);
  }
  return done();
}

class LoginWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(platform::fs::InstallDirectory() + "user.ini");
    core::SetUpdateCheckFinished(false);
  }

  // A login window whose update check has finished against whatever service is set.
  std::unique_ptr<core::CFirstDialog> OpenLogin() {
    auto login = std::make_unique<core::CFirstDialog>("LoginWnd.xml", nullptr);
    EXPECT_TRUE(login->Create(nullptr, "Kestro联机加速器 3.0.1   ", kLoginStyle, 0));
    // The skin's own status text already reads as ready: the check's end is what counts.
    EXPECT_TRUE(WaitFor(
        [&] { return core::UpdateCheckFinished() && Status(*login) == core::CFirstDialog::kReadyStatus; }));
    return login;
  }

  static std::string Status(core::CFirstDialog& login) { return login.Find<ui::Label>("tishi")->Text(); }
  static ui::Control& Control(core::CFirstDialog& login, const char* name) { return *login.Find<ui::Control>(name); }

  static void Fill(core::CFirstDialog& login, const std::string& account, const std::string& password) {
    login.Find<ui::Edit>("accountedit")->SetText(account);
    login.Find<ui::Edit>("pwdedit")->SetText(password);
  }

  // Clicks "登录" and waits until the attempt is over.
  static void SignIn(core::CFirstDialog& login) {
    ASSERT_TRUE(Click(Control(login, "login")));
    ASSERT_TRUE(WaitFor([&] { return !login.SignInRunning(); }));
  }
};

TEST_F(LoginWindowTest, WithoutAnyServiceTheCheckFinishesAndSignInIsPossible) {
  testing_support::ScopedEnvironment web("KESTRO_WEB_HOST", "127.0.0.1:9");
  testing_support::ScopedEnvironment control("KESTRO_CONTROL_HOST", "127.0.0.1:9");
  auto login = OpenLogin();
  EXPECT_TRUE(Control(*login, "login").IsEnabled());
  EXPECT_TRUE(Control(*login, "accountedit").IsEnabled());
  Fill(*login, "demo@kestro.example", "demo1234");
  SignIn(*login);
  EXPECT_EQ(Status(*login), "数据库连接异常，请与客服联系！");
  EXPECT_TRUE(Control(*login, "login").IsVisible());
  EXPECT_FALSE(Control(*login, "quxiao").IsVisible());
}

TEST_F(LoginWindowTest, RefusedFormsNeverReachTheService) {
  testing_support::ReferenceService service;
  auto login = OpenLogin();
  const std::string longName = std::string(95, 'a') + "@kestro.example";  // 110 bytes
  struct Case {
    std::string account, password, status, tip;
  };
  const Case cases[] = {
      {"", "x", "请输入Kestro账号", "rszh"},
      {"   ", "x", "请输入正确的Kestro账号", "rszh"},
      {"demo@kestro", "x", "请输入正确的Kestro账号", "rszh"},
      {longName, "x", "Kestro账号过长，请检查后重新输入", "rszh"},
      {" demo@kestro.example ", "", "请输入密码", "rsmm"},
      {"demo@kestro.example", std::string(104, 'p'), "密码过长，请检查后重新输入", "rsmm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account + " / " + c.status);
    Fill(*login, c.account, c.password);
    SignIn(*login);
    EXPECT_EQ(Status(*login), c.status);
    EXPECT_TRUE(Control(*login, c.tip.c_str()).IsVisible());
    EXPECT_TRUE(Control(*login, "login").IsVisible());
    EXPECT_FALSE(Control(*login, "quxiao").IsVisible());
  }
  EXPECT_EQ(service.RequestCount(kSignInPath), 0);
}

TEST_F(LoginWindowTest, SignInStoresTheRecordAndHandsOverToTheDrawer) {
  testing_support::ReferenceService service;
  auto login = OpenLogin();
  Fill(*login, " demo@kestro.example", "demo1234");
  Click(Control(*login, "zhanghao"));
  EXPECT_TRUE(login->RememberFlag());
  SignIn(*login);
  EXPECT_EQ(Status(*login), core::CFirstDialog::kReadyStatus);
  EXPECT_FALSE(login->IsVisible());
  ASSERT_NE(pages::Drawer(), nullptr);
  EXPECT_TRUE(WaitFor([] { return pages::Drawer()->IsVisible(); }));
  const core::SignInRecord record = core::SignedIn();
  EXPECT_EQ(record.account, "demo@kestro.example");
  EXPECT_EQ(record.password, "demo1234");
  EXPECT_EQ(record.expiryLabel, "会员有效期：2026-12-31");
  EXPECT_EQ(core::SignInField(8), "203.0.113.57");
  const std::optional<platform::fs::FileStatus> status = platform::fs::StatusOf(platform::fs::InstallDirectory() + "user.ini");
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->hostMode & 0777, 0600u) << "user.ini holds passwords";
}

// Each click flips the window's flags, and both boxes show the flags after the click.
TEST_F(LoginWindowTest, TheRememberAndAutoBoxesShowTheirFlagsAfterEachClick) {
  testing_support::ScopedEnvironment web("KESTRO_WEB_HOST", "127.0.0.1:9");
  testing_support::ScopedEnvironment control("KESTRO_CONTROL_HOST", "127.0.0.1:9");
  auto login = OpenLogin();
  Fill(*login, "demo@kestro.example", "demo1234");
  const struct {
    const char* click;
    bool remember;
    bool autoSignIn;
  } steps[] = {
      {"password", true, true}, {"zhanghao", false, false}, {"zhanghao", true, false},
      {"password", true, true}, {"password", true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.click);
    ASSERT_TRUE(Click(Control(*login, step.click)));
    EXPECT_EQ(login->RememberFlag(), step.remember);
    EXPECT_EQ(login->AutoFlag(), step.autoSignIn);
    EXPECT_EQ(login->Find<ui::Option>("zhanghao")->Selected(), step.remember);
    EXPECT_EQ(login->Find<ui::Option>("password")->Selected(), step.autoSignIn);
  }
}

TEST_F(LoginWindowTest, WrongPasswordShowsPageOneAndBack) {
  testing_support::ReferenceService service;
  auto login = OpenLogin();
  Fill(*login, "demo@kestro.example", "wrong");
  SignIn(*login);
  auto* pages = login->Find<ui::TabLayout>("switch");
  EXPECT_EQ(testing_support::Property(*pages, "cursel"), "1");
  EXPECT_EQ(Status(*login), core::CFirstDialog::kReadyStatus);
  Click(Control(*login, "namesure"));
  EXPECT_EQ(testing_support::Property(*pages, "cursel"), "0");
}

TEST_F(LoginWindowTest, OneAttemptAtATimeAndCancelIgnoresTheLateAnswer) {
  testing_support::ReferenceService service;
  service.Control(std::string("set?path=") + kSignInPath + "&delay_ms=1500");
  auto login = OpenLogin();
  Fill(*login, "demo@kestro.example", "demo1234");
  ASSERT_TRUE(Click(Control(*login, "login")));
  ASSERT_TRUE(WaitFor([&] { return Control(*login, "quxiao").IsVisible(); }));
  // A second start while the first runs does nothing.
  EXPECT_FALSE(login->StartSignIn());
  ASSERT_TRUE(Click(Control(*login, "quxiao")));
  EXPECT_EQ(Status(*login), core::CFirstDialog::kReadyStatus);
  EXPECT_TRUE(Control(*login, "login").IsVisible());
  EXPECT_FALSE(login->SignInRunning());
  // The answer comes after the cancel: the window stays as it is.
  platform::clock::Sleep(2000);
  RunUntilIdle();
  EXPECT_TRUE(login->IsVisible());
  EXPECT_EQ(Status(*login), core::CFirstDialog::kReadyStatus);
  EXPECT_EQ(service.RequestCount(kSignInPath), 1);
}

TEST_F(LoginWindowTest, OverlongReplyIsReadAsFarAsItsFieldHolds) {
  testing_support::TempDir fixtures;
  fs::copy(testing_support::DefaultFixtures(), fixtures.path(), fs::copy_options::recursive);
  const std::string address(120, '7');
  std::ofstream(fixtures.path() / "accounts.txt", std::ios::app)
      << "long@kestro.example\tlong1234\tY|2026-12-31|0|100|0|2025-06-01|0|0|" << address << "\n";
  testing_support::ReferenceService service(fixtures.path());
  auto login = OpenLogin();
  Fill(*login, "long@kestro.example", "long1234");
  SignIn(*login);
  const std::string prefix = "Y|2026-12-31|0|100|0|2025-06-01|0|0|";
  EXPECT_EQ(core::SignInField(8), address.substr(0, 99 - prefix.size()));
  EXPECT_EQ(core::SignedIn().account, "long@kestro.example");
}

// The address in the reply's last field is what carrier detection reads: whatever line end
// or blanks the service sends after it, the field holds the bare address.
TEST_F(LoginWindowTest, TheLastFieldKeepsNoLineEndOfTheReply) {
  testing_support::TempDir fixtures;
  fs::copy(testing_support::DefaultFixtures(), fixtures.path(), fs::copy_options::recursive);
  const char* const endings[] = {"\\n", "\\n\\n", "  \\n  \\n"};
  for (std::size_t i = 0; i < std::size(endings); ++i) {
    std::ofstream(fixtures.path() / "accounts.txt", std::ios::app)
        << "end" << i << "@kestro.example\tend1234\tY|2026-12-31|0|100|0|2025-06-01|0|0|198.51.100.7" << endings[i]
        << "\n";
  }
  testing_support::ReferenceService service(fixtures.path());
  for (std::size_t i = 0; i < std::size(endings); ++i) {
    SCOPED_TRACE(endings[i]);
    auto login = OpenLogin();
    Fill(*login, "end" + std::to_string(i) + "@kestro.example", "end1234");
    SignIn(*login);
    EXPECT_EQ(core::SignedIn().account, "end" + std::to_string(i) + "@kestro.example");
    EXPECT_EQ(core::SignInField(8), "198.51.100.7");
  }
}

// Choosing an account while a worker rebuilds the list (the settings worker at start, the tray's
// switch of user): the chosen entry is read before the rebuild or not at all, never after its
// item is gone. Under AddressSanitizer a read of a removed item ends the test.
TEST_F(LoginWindowTest, ChoosingAnAccountWhileTheListIsRebuiltReadsOnlyLiveEntries) {
  testing_support::ScopedEnvironment web("KESTRO_WEB_HOST", "127.0.0.1:9");
  testing_support::ScopedEnvironment control("KESTRO_CONTROL_HOST", "127.0.0.1:9");
  core::UserSettings::Installed().WriteEnciphered("userdata", "accountlist", "one@kestro.example|two@kestro.example");
  auto login = OpenLogin();
  auto* combo = login->Find<ui::Combo>("accountcombo");
  ASSERT_NE(combo, nullptr);
  std::atomic<bool> done{false};
  std::thread rebuilder([&] {
    while (!done) login->RefreshAccountList();
  });
  for (int step = 0; step < 3000; ++step) {
    combo->SelectItem(step % 2);
    RunUntilIdle();
    const std::string account = login->Find<ui::Edit>("accountedit")->Text();
    ASSERT_TRUE(account.empty() || account == "one@kestro.example" || account == "two@kestro.example") << account;
  }
  done = true;
  rebuilder.join();
}

}  // namespace
