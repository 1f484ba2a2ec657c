// The installer window on the headless backend: the agreement and the path check decide
// whether "快速安装" may be pressed, "浏览" puts the product folder where the user picked, and
// "服务协议" opens the agreement or shows its address.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../window/install_main_wnd.h"
#include "common/build_settings.h"
#include "address_boxes.h"
#include "platform/places.h"
#include "testing/files.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "testing/ui_driver.h"
#include "ui/button.h"
#include "ui/edit.h"
#include "ui/headless.h"
#include "ui/label.h"
#include "ui/messages.h"
#include "ui/option.h"

namespace {

using testing_support::Click;

// The installer's window on the headless desktop, with the controls the tests press and read.
class InstallWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(window_.Create(nullptr, "KestroInstall", ui::style::kVisible, 0));
    testing_support::RunUntilIdle();
    install = window_.Find<ui::Button>("install");
    grant = window_.Find<ui::Option>("grant");
    browse = window_.Find<ui::Button>("browse");
    path = window_.Find<ui::Edit>("installPath");
    notice = window_.Find<ui::Label>("pathIsOK");
    ASSERT_TRUE(install && grant && browse && path && notice);
  }
  void TearDown() override {
    window_.Close(0);
    testing_support::RunUntilIdle();
  }

  testing_support::TempDir own_;
  setup::CMainWnd window_{own_.File(""), KESTRO_SETUP_SKIN_DIR};
  ui::Button* install = nullptr;
  ui::Option* grant = nullptr;
  ui::Button* browse = nullptr;
  ui::Edit* path = nullptr;
  ui::Label* notice = nullptr;
};

TEST_F(InstallWindow, GrantAndPathDecideWhetherInstallIsEnabled) {
  EXPECT_EQ(path->Text(), "Z:\\opt\\Kestro 3.0");
  EXPECT_TRUE(install->IsEnabled());
  EXPECT_FALSE(notice->IsVisible());

  ASSERT_TRUE(Click(*grant));  // clearing the agreement
  EXPECT_FALSE(grant->Selected());
  EXPECT_FALSE(install->IsEnabled());
  ASSERT_TRUE(Click(*grant));  // agreeing again with a valid path
  EXPECT_TRUE(install->IsEnabled());

  ASSERT_TRUE(Click(*path));
  path->SelectAll();
  ASSERT_TRUE(testing_support::TypeText(window_, "Q:\\nowhere"));  // no such drive
  EXPECT_FALSE(install->IsEnabled());
  EXPECT_TRUE(notice->IsVisible());
  ASSERT_TRUE(Click(*grant));
  ASSERT_TRUE(Click(*grant));  // agreeing again enables nothing for an invalid path
  EXPECT_FALSE(install->IsEnabled());
  ASSERT_TRUE(Click(*path));
  path->SelectAll();
  ASSERT_TRUE(testing_support::TypeText(window_, "C:/a/b/"));
  EXPECT_EQ(path->Text(), "C:/a/b/");
  EXPECT_TRUE(install->IsEnabled());
  EXPECT_FALSE(notice->IsVisible());
}

// "浏览": the product folder inside the folder the picker answers (a drive root has its
// separator already); the path shown and checked; a cancelled picker leaves the path as it was.
TEST_F(InstallWindow, BrowsePutsTheProductFolderInsideThePickedFolder) {
  ui::HeadlessBackend* desktop = ui::HeadlessBackend::Get();
  ASSERT_NE(desktop, nullptr);
  const std::string drive = platform::places::DriveRoot();
  const std::string longName(100, 'a');
  const struct {
    const char* what;
    std::optional<std::string> picked;
    std::string path;
    bool installable;
  } cases[] = {
      {"a folder", drive + "/Games", "C:\\Games\\Kestro 3.0", true},
      {"a drive root", drive, "C:\\Kestro 3.0", true},
      {"cancelled", std::nullopt, "C:\\Kestro 3.0", true},
      {"a folder too deep", drive + "/" + longName, "C:\\" + longName + "\\Kestro 3.0", false},
      {"cancelled again", std::nullopt, "C:\\" + longName + "\\Kestro 3.0", false},
  };
  std::size_t opened = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    desktop->SetFolderPickerAnswer(c.picked);
    ASSERT_TRUE(Click(*browse));
    testing_support::RunUntilIdle();
    ++opened;
    EXPECT_EQ(path->Text(), c.path);
    EXPECT_EQ(window_.InstallPath(), c.path);
    EXPECT_EQ(install->IsEnabled(), c.installable);
    EXPECT_EQ(notice->IsVisible(), !c.installable);
  }
  EXPECT_EQ(notice->Text(), "路径过长");
  const std::vector<std::string> titles = desktop->FolderPickerTitles();
  ASSERT_EQ(titles.size(), opened);
  EXPECT_EQ(titles.back(), "请选择安装目录");
}

// "服务协议": the agreement in the browser, or its address in a box over the installer where no
// browser can be started (a browser log that cannot be written stands for that).
TEST_F(InstallWindow, TheAgreementOpensInTheBrowserOrShowsItsAddress) {
  const std::string agreement =
      "http://" + common::GetBuildSetting(common::BuildSetting::AgreementHost) + "/about/5959.html";
  ui::Control* protocol = window_.Find<ui::Control>("protocol");
  ASSERT_NE(protocol, nullptr);
  const struct {
    const char* log;
    std::string opened;
    std::vector<std::string> shown;
  } cases[] = {{"browser.log", agreement + "\n", {}}, {"missing/browser.log", "", {agreement}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    testing_support::ScopedEnvironment log("KESTRO_BROWSER_LOG", own_.File(c.log));
    ASSERT_TRUE(Click(*protocol));
    testing_support::RunUntilIdle();
    EXPECT_EQ(testing_support::ReadFileBytes(own_.path() / c.log), c.opened);
    EXPECT_EQ(address_box_testing::TakeShownAddresses(), c.shown);
  }
}

}  // namespace
