// The feedback request the uninstaller sends: the chosen reasons in order, the free text
// encoded as GBK bytes, nothing when nothing was said.
#include <gtest/gtest.h>

#include "testing/scoped_environment.h"
#include "uninstall/removal.h"

namespace {

using testing_support::ScopedEnvironment;

TEST(Feedback, RequestCarriesTheChosenReasonsAndTheEncodedText) {
  ScopedEnvironment web("KESTRO_WEB_HOST", "127.0.0.1:8");
  EXPECT_EQ(uninstall::FeedbackRequest({false, true, false, false, false}, "slow game"),
            "http://127.0.0.1:8/member/soft_feedback.php?dopost=save&flags%5B%5D=s&other_reseason=slow+game&version=3.0.1.3");
  EXPECT_EQ(uninstall::FeedbackRequest({true, false, false, true, true}, ""),
            "http://127.0.0.1:8/member/soft_feedback.php?dopost=save&flags%5B%5D=o&flags%5B%5D=n&flags%5B%5D=u"
            "&other_reseason=&version=3.0.1.3");
  EXPECT_EQ(uninstall::FeedbackRequest({false, false, false, false, false}, "卡"),
            "http://127.0.0.1:8/member/soft_feedback.php?dopost=save&other_reseason=%BF%A8&version=3.0.1.3");
  EXPECT_EQ(uninstall::FeedbackRequest({}, ""), "") << "nothing chosen, nothing sent";
}

}  // namespace
