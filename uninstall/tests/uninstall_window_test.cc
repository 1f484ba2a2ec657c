// The uninstaller window on the headless backend: "使用中遇到问题？" opens the customer-service
// chat in the browser, or shows its address in a box over the uninstaller where no browser can
// be started (a browser log that cannot be written stands for that).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../window/uninstall_main_wnd.h"
#include "address_boxes.h"
#include "service/endpoints.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"

namespace {

TEST(UninstallWindow, TheHelpLinkOpensTheChatOrShowsItsAddress) {
  testing_support::TempDir folder;
  uninstall::CMainWnd window(KESTRO_UNINSTALL_SKIN_DIR);
  ASSERT_TRUE(window.Create(nullptr, "Kestro卸载", ui::style::kVisible, 0));
  testing_support::RunUntilIdle();
  ui::Control* question = window.Find<ui::Control>("question");
  ASSERT_NE(question, nullptr);
  const std::string chat = service::endpoints::CustomerServiceChat();
  const struct {
    const char* log;
    std::string opened;
    std::vector<std::string> shown;
  } cases[] = {{"browser.log", chat + "\n", {}}, {"missing/browser.log", "", {chat}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", folder.File(c.log));
    ASSERT_TRUE(testing_support::Click(*question));
    testing_support::RunUntilIdle();
    EXPECT_EQ(testing_support::ReadFileBytes(folder.path() / c.log), c.opened);
    EXPECT_EQ(address_box_testing::TakeShownAddresses(), c.shown);
  }
  window.Close(0);
  testing_support::RunUntilIdle();
}

}  // namespace
