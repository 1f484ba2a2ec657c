// Another process finds a window by its title while it lives: the record the framework keeps
// for every window it creates, through the headless backend.
#include <unistd.h>

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/windows.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "tests/test_window.h"

namespace {

using ui_window_testing::SkinWith;
using ui_window_testing::TestWindow;
namespace driver = testing_support;

TEST(WindowLifeTest, OtherProcessesFindTheWindowByItsTitleWhileItLives) {
  testing_support::TempDir runtime;
  testing_support::ScopedEnvironment records("KESTRO_RUNTIME_DIR", runtime.path().string());
  auto ownerPid = [](std::string_view title) -> long {
    const std::optional<platform::windows::WindowOwner> found = platform::windows::FindWindowByTitle(title);
    return found ? found->pid : 0;
  };
  TestWindow window(SkinWith(""));
  ASSERT_TRUE(window.Create(nullptr, "加速器 登录", ui::style::kPopup, 0));
  EXPECT_EQ(ownerPid("加速器 登录"), ::getpid());

  window.SetTitle("加速器");
  EXPECT_EQ(ownerPid("加速器 登录"), 0) << "the old title is no longer recorded";
  EXPECT_EQ(ownerPid("加速器"), ::getpid());

  window.Close();
  driver::RunUntilIdle();
  EXPECT_EQ(ownerPid("加速器"), 0);
}

}  // namespace
