// The accelerating page's bar on the headless backend: it sweeps while the page is shown,
// from empty each time the page comes back, and stands still on every page a run leaves
// it for.
#include <gtest/gtest.h>

#include <set>

#include "pages/second_dialog.h"
#include "platform/clock.h"
#include "tests/panel_fixture.h"
#include "ui/message_loop.h"
#include "ui/progress.h"

namespace {

using pages::CSecondDialog;

class AccelAnimationTest : public pages_testing::PanelFixture {
 protected:
  int Bar() const { return panel_->Control<ui::Progress>("加速动画")->Value(); }

  // The bar's values seen while the UI loop runs for `ms` (unscaled).
  std::set<int> ValuesFor(std::uint32_t ms) {
    std::set<int> seen{Bar()};
    const std::uint32_t start = platform::clock::UnscaledTickCount();
    ui::MessageLoop::ForCurrentThread()->RunUntil([&] {
      seen.insert(Bar());
      return platform::clock::UnscaledTickCount() - start > ms;
    });
    return seen;
  }
};

TEST_F(AccelAnimationTest, TheBarSweepsOnlyWhileTheAcceleratingPageIsShown) {
  SignIn();
  ASSERT_NE(panel_->Control<ui::Progress>("加速动画"), nullptr);
  EXPECT_EQ(ValuesFor(300).size(), 1u) << "the bar moved before any run";
  const struct {
    const char* way;
    int page;
  } exits[] = {{"success", CSecondDialog::kSuccessPage},
               {"failure", CSecondDialog::kFailurePage},
               {"stopping", CSecondDialog::kStoppingPage},
               {"ready", CSecondDialog::kChosenGamePage}};
  for (const auto& exit : exits) {
    SCOPED_TRACE(exit.way);
    panel_->SelectPage(CSecondDialog::kAcceleratingPage);
    testing_support::RunUntilIdle();
    EXPECT_LE(Bar(), 2) << "the sweep starts from empty";
    // Waits for the sweep to move on, with a bound a busy machine stays well within.
    std::set<int> seen;
    RunUntil([&] {
      seen.insert(Bar());
      return seen.size() >= 4;
    });
    panel_->SelectPage(exit.page);
    testing_support::RunUntilIdle();
    const std::set<int> after = ValuesFor(300);
    EXPECT_EQ(after.size(), 1u) << "the bar still moved after the page was left";
  }
}

}  // namespace
