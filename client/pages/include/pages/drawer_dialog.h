// The drawer: the window that slides out of the main panel's right edge with the add-game,
// membership, settings, log and login-service pages. It is created hidden, owned by the
// login window, and creates the main panel when it is first shown after a sign-in.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "pages/skinned_dialog.h"
#include "ui/container.h"

namespace ui {
class Button;
class Label;
class List;
}  // namespace ui

namespace pages {

class CSecondDialog;

class CDrawerDialog : public SkinnedDialog {
 public:
  // The pages of the tab layout `switch`.
  enum Page {
    kAddGamePage = 0,
    kMembershipPage = 1,
    kSpeedSettingsPage = 2,
    kAdvancedPage = 3,
    kLogPage = 4,
    kLoginServicePage = 5,
    kCarrierPage = 6,
    kDisclaimerPage = 7,
  };
  // One game button per catalogue game; one node-list row per node (rows 0-99 in VIPlist1,
  // 100-199 in VIPlist2). Filled by the game library and the node lists.
  static constexpr int kGameButtons = 200;
  static constexpr int kNodeRows = 200;

  explicit CDrawerDialog(ui::Window* login);
  ~CDrawerDialog() override;

  // The main panel object, constructed with the drawer's window; null before.
  CSecondDialog* MainPanel() const { return mainPanel_.get(); }

  // Selects page `page` of `switch`. Any thread.
  void SelectPage(int page);
  int CurrentPage() const;

  // With the node lists ready and the drawer in: shows the refresh animations, empties the
  // two lists and builds them again.
  void RefreshNodeLists();

  // The account the main panel shows in its header once it is laid out. Any thread.
  void SetAccount(std::string_view account);
  std::string Account() const;

  std::array<ui::Button*, kGameButtons> gameButtons{};
  // The node rows' labels: name, latency, loss rate and status. The list builder rebuilds the
  // rows on its thread, so the tables hold handles that go stale with their rows; they are
  // written under the tree lock.
  std::array<ui::ControlRef, kNodeRows> nodeNames{};
  std::array<ui::ControlRef, kNodeRows> nodeLatencies{};
  std::array<ui::ControlRef, kNodeRows> nodeLosses{};
  std::array<ui::ControlRef, kNodeRows> nodeStates{};

 protected:
  void InitWindow() override;
  void OnNotify(const ui::Notification& notification) override;

 private:
  using ClickAction = std::function<void(CDrawerDialog&, ui::Control&)>;

  void OnWindowInit();
  void OnClick(ui::Control& sender);
  bool IsCatalogueGameButton(const ui::Control& control) const;
  // Starts the list builder when the lists are ready, whatever the drawer's state.
  void RebuildNodeLists();

  ui::TabLayout* switch_ = nullptr;
  ui::Control* focusSink_ = nullptr;
  std::unordered_map<const ui::Control*, ClickAction> clickActions_;
  std::unique_ptr<CSecondDialog> mainPanel_;
  mutable std::mutex accountLock_;
  std::string account_;
};

}  // namespace pages
