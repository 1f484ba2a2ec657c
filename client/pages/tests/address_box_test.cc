// Pages opened in the browser, and their addresses shown where no browser can be started, on
// the headless backend. The browser log stands in for the browser: one that cannot be
// written is a browser that cannot be started.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "address_boxes.h"
#include "webpage/address_box.h"
#include "service/endpoints.h"
#include "core/update_check.h"
#include "platform/clock.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "pages/first_dialog.h"

namespace {

using address_box_testing::TakeShownAddresses;
using testing_support::RunUntilIdle;

TEST(AddressBoxTest, APageOpensInTheBrowserOrItsAddressIsShown) {
  testing_support::TempDir folder;
  const std::string url = "http://127.0.0.1:1/member/reg_new.php?x=1&y=中文";
  {
    testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("browser.log"));
    EXPECT_TRUE(webpage::OpenPage(nullptr, url));
    RunUntilIdle();
    EXPECT_EQ(testing_support::ReadFileBytes(folder.path() / "browser.log"), url + "\n");
    EXPECT_EQ(TakeShownAddresses(), std::vector<std::string>{});
  }
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("missing/browser.log"));
  EXPECT_FALSE(webpage::OpenPage(nullptr, url));
  RunUntilIdle();
  EXPECT_EQ(TakeShownAddresses(), std::vector<std::string>{url});
  EXPECT_EQ(TakeShownAddresses(), std::vector<std::string>{}) << "a box stayed after its 确定";
}

// The login window's two pages, over the login window.
TEST(AddressBoxTest, TheLoginWindowsPagesShowTheirAddressesWhereNoBrowserStarts) {
  testing_support::ScopedEnvironment web("KESTRO_WEB_HOST", "127.0.0.1:9");
  testing_support::ScopedEnvironment control("KESTRO_CONTROL_HOST", "127.0.0.1:9");
  testing_support::TempDir folder;
  testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File("missing/browser.log"));
  core::SetUpdateCheckFinished(false);
  core::CFirstDialog login("LoginWnd.xml", nullptr);
  ASSERT_TRUE(login.Create(nullptr, "Kestro联机加速器 3.0.1   ", ui::style::kPopup | ui::style::kVisible, 0));
  // The form is usable once the update check (against no service) has finished; the skin's own
  // status text already reads as ready.
  auto ready = [&] {
    return core::UpdateCheckFinished() && login.Find<ui::Label>("tishi")->Text() == core::CFirstDialog::kReadyStatus;
  };
  for (int step = 0; step < 1000 && !ready(); ++step) {
    RunUntilIdle();
    platform::clock::Sleep(10);
  }
  ASSERT_TRUE(ready());
  const struct {
    const char* button;
    int page;  // of the window's pages: the form, the wrong-password page
    std::string url;
  } cases[] = {{"zhuce", 0, service::endpoints::RegisterPage()},
               {"mima", 0, service::endpoints::RecoverPasswordPage()},
               {"findpw", 1, service::endpoints::RecoverPasswordPage()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    login.Find<ui::TabLayout>("switch")->SelectItem(c.page);
    RunUntilIdle();
    ASSERT_TRUE(testing_support::Click(*login.Find<ui::Control>(c.button)));
    RunUntilIdle();
    EXPECT_EQ(TakeShownAddresses(), std::vector<std::string>{c.url});
  }
}

}  // namespace
