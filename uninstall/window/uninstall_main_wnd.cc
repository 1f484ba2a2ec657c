#include "uninstall_main_wnd.h"

#include <array>
#include <thread>

#include "platform/clock.h"
#include "service/endpoints.h"
#include "service/http_client.h"
#include "ui/button.h"
#include "ui/container.h"
#include "ui/edit.h"
#include "ui/label.h"
#include "ui/option.h"
#include "uninstall/removal.h"
#include "webpage/address_box.h"

namespace uninstall {

void CMainWnd::OnNotify(const ui::Notification& n) {
  if (n.sender == nullptr) return;
  const std::string name = n.sender->Name();
  if (n.type == "windowinit") {
    // The pages are laid out once each before the first is shown.
    if (auto* pages = Find<ui::TabLayout>("uninstallProgress")) {
      pages->SelectItem(0);
      platform::clock::Sleep(10);
      pages->SelectItem(1);
      platform::clock::Sleep(10);
      pages->SelectItem(0);
    }
  } else if (n.type == "killfocus" && name == "otherEdit") {
    if (auto* label = Find<ui::Label>("otherLabel")) {
      label->SetTextColor(n.sender->Text().empty() ? 0xFFBBBBBB : 0xFF888888);
    }
  } else if (n.type != "click") {
    return;
  } else if (name == "closebtn" || name == "cancel") {
    Close(0);
  } else if (name == "uninstall") {
    StartRemoval();
  } else if (name == "question") {
    webpage::OpenPage(this, service::endpoints::CustomerServiceChat());
  } else if (name == "finish") {
    SendFeedback();
    Close(0);
  }
}

void CMainWnd::StartRemoval() {
  // exchange returns the old value: the first click gets false and goes on, a later one gets true
  // and leaves. Two removals therefore cannot run side by side.
  if (removing_.exchange(true)) return;
  if (auto* button = Find<ui::Button>("uninstall")) button->SetEnabled(false);
  // Called before the thread starts, so it has returned by the time files are deleted.
  EndClient();
  std::thread([this] {
    RemovalOutcome outcome = RemoveInstallation();
    // The text is set before the page is switched, so the second page appears with its result.
    // After a successful removal the text is empty.
    if (auto* result = Find<ui::Label>("result")) result->SetText(DescribeVerdict(outcome));
    Resize({550, 500});
    if (auto* pages = Find<ui::TabLayout>("uninstallProgress")) pages->SelectItem(1);
  }).detach();
}

void CMainWnd::SendFeedback() {
  std::array<bool, 5> reasons{};
  for (std::size_t i = 0; i < reasons.size(); ++i) {
    auto* option = Find<ui::Option>("opt" + std::to_string(i));
    reasons[i] = option != nullptr && option->Selected();
  }
  auto* edit = Find<ui::Edit>("otherEdit");
  std::string request = FeedbackRequest(reasons, edit != nullptr ? edit->Text() : std::string());
  if (!request.empty()) service::FireAndForget(service::endpoints::kReportAgent, request);
}

}  // namespace uninstall
