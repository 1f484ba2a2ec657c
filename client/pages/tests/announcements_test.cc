// The announcement after a sign-in, with the announcement the update check fetched from the
// reference service: the window that rises from the screen's bottom-right corner, the last
// day against the service's date, "不再提示" per title and account, and "查看".
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/update_check.h"
#include "drawer_fixture.h"
#include "pages/announcements.h"
#include "pages/notice_dialog.h"
#include "platform/ansi.h"
#include "testing/reference_service.h"
#include "testing/scoped_environment.h"
#include "testing/temp_dir.h"
#include "ui/backend.h"

namespace {

namespace fs = std::filesystem;
using drawer_tests::DrawerFixture;
using drawer_tests::kAccount;
using pages::CNoticeDialog;
namespace announcements = pages::announcements;
namespace driver = testing_support;

// The service's date in every reply below.
constexpr const char* kServiceDate = "2025-06-01";

// The date goes into the sixth of the fields separated by "|", which is the day an announcement's
// last day is measured against. SignIn passes the whole text through ReadSignInReply.
std::string Reply(const char* date = kServiceDate) {
  return std::string("Y|2026-12-31|0|100|0|") + date + "|0|0|203.0.113.57";
}

// Announce has to run before the sign-in: it leaves the announcement in core's current state, and
// signing in then decides whether a window appears.
class AnnouncementTest : public DrawerFixture {
 protected:
  void SetUp() override {
    DrawerFixture::SetUp();
    // Announce rewrites version.dat, so each test works on its own copy of the fixtures.
    // Overwriting is needed because one test calls SetUp again on the same object, whose folder is
    // already filled.
    fs::copy(testing_support::DefaultFixtures(), fixtures_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(fixtures_.path() / "newversion.dat") << "[VERSION]\nSUPPORT=\n";
    browser_ = std::make_unique<testing_support::ScopedEnvironment>("KESTRO_BROWSER_LOG",
                                                                     (pages_.path() / "browser.log").string());
  }

  // The base TearDown calls this before the other windows go, and a test calls it between
  // sign-ins. It does nothing when no notice is open.
  void CloseNotice() override {
    if (CNoticeDialog* window = announcements::NoticeWindow()) {
      window->Close();
      announcements::ForgetNoticeWindow(*window);
    }
  }

  // The update check against a service whose manifest announces `title` until `lastDay`.
  void Announce(const std::string& title, const std::string& lastDay,
                const std::string& url = "http://www.kestro.example/about/5959.html") {
    // The service publishes its manifests in UTF-8.
    std::ofstream(fixtures_.path() / "version.dat")
        << platform::ansi::ToUtf8("[MACRO]\nNTIFY_TITLE=" + title + "\nNTIFY_CONTENT=节点维护\nNTIFY_URL=" + url +
                                  "\nNTIFY_EXPIRE=" + lastDay + "\n");
    // The service lives only until this helper returns, so the check must run here, after the
    // manifest is written.
    testing_support::ReferenceService service(fixtures_.path());
    core::RunUpdateCheck(manifests_.path().string() + "/", {});
    ASSERT_EQ(core::CurrentAnnouncement().title, title);
  }

  // Signs in and, when the announcement is due, waits until its window has risen.
  CNoticeDialog* SignInAndWatch(const std::string& reply = Reply(), const char* account = kAccount) {
    // SignIn returns once the drawer is out and its slides are idle, so a missing window after it
    // counts as an announcement that is not due.
    SignIn(reply, account);
    CNoticeDialog* window = announcements::NoticeWindow();
    if (window == nullptr) return nullptr;
    const ui::Rect screen = ui::CurrentBackend().ScreenRect();
    // The resting place of a 300 by 200 window, 20 from the right edge and 50 from the bottom. On
    // a 1920 by 1080 screen that is 1600, 830 to 1900, 1030.
    const ui::Rect risen{screen.right - 320, screen.bottom - 250, screen.right + 300 - 320,
                         screen.bottom - 250 + 200};
    RunUntil([window, risen] { return window->IsVisible() && window->WindowRect() == risen; });
    return window;
  }

  // The section is the enciphered account, but the value is read as plain text, unlike the base's
  // Stored. "(none)" tells a key never written from a stored "0".
  static std::string StoredPlain(const char* account, const char* key) {
    return core::UserSettings::Installed().ReadPlain(core::EncipherText(account), key, "(none)");
  }

  // The folders are declared before browser_, so they outlive it when the members are destroyed in
  // reverse order.
  testing_support::TempDir fixtures_;
  testing_support::TempDir manifests_;
  testing_support::TempDir pages_;
  std::unique_ptr<testing_support::ScopedEnvironment> browser_;
};

TEST_F(AnnouncementTest, ADueAnnouncementRisesFromTheBottomRightCornerOnce) {
  Announce("夏季维护公告", "2026-12-31");
  SignIn(Reply());
  CNoticeDialog* window = announcements::NoticeWindow();
  ASSERT_NE(window, nullptr);
  const ui::Rect screen = ui::CurrentBackend().ScreenRect();

  const ui::Rect risen{screen.right - 320, screen.bottom - 250, screen.right - 20, screen.bottom - 50};
  RunUntil([window, risen] { return window->IsVisible() && window->WindowRect() == risen; });
  EXPECT_EQ(window->Find<ui::Control>("TITLE")->Text(), "夏季维护公告");
  // The manifest's content has no indent; the window puts the four spaces in front.
  EXPECT_EQ(window->Find<ui::Control>("CONTENT")->Text(), "    节点维护");
  // The title is stored by showing the window, before anything in it is clicked.
  EXPECT_EQ(StoredPlain(kAccount, "NTIFY_TITLE"), "夏季维护公告");

  ASSERT_TRUE(driver::Click(*window->Find<ui::Control>("check")));
  ASSERT_TRUE(driver::Click(*window->Find<ui::Control>("close")));
  EXPECT_EQ(announcements::NoticeWindow(), nullptr);
  std::ifstream log(pages_.path() / "browser.log");
  std::string opened;
  std::getline(log, opened);
  EXPECT_EQ(opened, "http://www.kestro.example/about/5959.html");
}

TEST_F(AnnouncementTest, OnlyAnAnnouncementWhoseLastDayIsAfterTheServiceDateIsShown) {
  struct Case {
    const char* lastDay;
    bool shown;
  };
  // The comparison is strict: a last day equal to the service date is already too late, and an
  // empty one is never due.
  const Case cases[] = {{"2025-06-02", true}, {"2025-06-01", false}, {"2025-05-31", false}, {"", false}};
  int title = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastDay);
    // Each pass has a fresh title, 公告1 to 公告4, so Announce's title check cannot pass on the
    // previous announcement.
    Announce("公告" + std::to_string(++title), c.lastDay);
    EXPECT_EQ(SignInAndWatch() != nullptr, c.shown);
    // Removes the stored settings and rebuilds the windows for the next case; the last SetUp pairs
    // with the TearDown the framework runs itself.
    TearDown();
    SetUp();
  }
}

TEST_F(AnnouncementTest, DoNotShowAgainHoldsForTheSameTitleAndAccountOnly) {
  Announce("夏季维护公告", "2026-12-31");
  CNoticeDialog* window = SignInAndWatch();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(driver::Click(*window->Find<ui::Control>("不再提示")));
  EXPECT_EQ(StoredPlain(kAccount, "公告窗"), "1");
  ASSERT_TRUE(driver::Click(*window->Find<ui::Control>("close")));

  // Nothing is deleted between the sign-ins below: the settings file keeps the marks.
  const auto again = [this](const char* account) {
    // Only the windows are rebuilt, since SetUp would delete user.ini and the mark with it.
    CloseWindows();
    SetUpWindows();
    return SignInAndWatch(Reply(), account);
  };
  EXPECT_EQ(again(kAccount), nullptr) << "the same title for the same account";
  EXPECT_NE(again("basic@kestro.example"), nullptr) << "another account";
  CloseNotice();

  Announce("冬季维护公告", "2026-12-31");
  CNoticeDialog* renewed = again(kAccount);
  ASSERT_NE(renewed, nullptr) << "a new title";
  // Showing a new title resets the account's mark from "1" to "0".
  EXPECT_EQ(StoredPlain(kAccount, "公告窗"), "0");
  ASSERT_TRUE(driver::Click(*renewed->Find<ui::Control>("不再提示")));
  ASSERT_TRUE(driver::Click(*renewed->Find<ui::Control>("不再提示")));
  EXPECT_EQ(StoredPlain(kAccount, "公告窗"), "0") << "ticked and unticked";
}

TEST_F(AnnouncementTest, OnlyWebAddressesAreOpened) {
  const struct {
    const char* url;
    bool opened;
  } cases[] = {{"https://www.kestro.example/a", true},
               {"HTTP://www.kestro.example/b", true},
               {"file:///etc/passwd", false},
               {"--help", false},
               {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // Without a log the read below yields an empty string, which is what a refused address
    // expects; a leftover log would show the previous case's address.
    fs::remove(pages_.path() / "browser.log");
    announcements::OpenNoticeAddress(nullptr, {"t", "c", c.url, "2026-12-31"});
    std::ifstream log(pages_.path() / "browser.log");
    std::string opened;
    std::getline(log, opened);
    EXPECT_EQ(opened, c.opened ? c.url : "");
  }
}

}  // namespace
