// The drawer's two node lists: VIPlist1 with the super member nodes, VIPlist2 with the
// premium member nodes. The list builder fills them on a thread of its own after probing the
// current game's nodes; a row the user picks becomes the node of the next acceleration and is
// the only row shown green.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/carrier.h"
#include "catalogue/process_catalogue.h"
#include "common/text.h"
#include "pages/drawer_dialog.h"
#include "pages/settings_page.h"
#include "settings_parts.h"
#include "ui/label.h"
#include "ui/list.h"

namespace pages::settings {

namespace {

constexpr int kRowHeight = 24;
constexpr int kFont = 0;
constexpr ui::Color kPlainColour = 0xFF333333;
constexpr ui::Color kFullColour = 0xFFF74D4A;
constexpr ui::Color kChosenColour = 0xFF00B877;
constexpr const char* kFullText = "满员";
constexpr const char* kNormalText = "正常";
constexpr std::string_view kChosenMark = "file='TaskSkin\\node_selected.png' source='0,0,16,16' dest='2,4,18,20';";

// The first row of VIPlist2 in the label tables.
constexpr int kSecondListBase = kRowsPerList;
static_assert(2 * kRowsPerList == CDrawerDialog::kNodeRows);

struct Lists {
  ui::List* super = nullptr;
  ui::List* advanced = nullptr;
};

// Under the tree lock.
Lists FindLists(const CDrawerDialog& drawer) {
  return {drawer.Control<ui::List>("VIPlist1"), drawer.Control<ui::List>("VIPlist2")};
}

std::unique_ptr<ui::Label> Cell(const std::string& text, ui::Color colour, bool name) {
  auto label = std::make_unique<ui::Label>();
  label->SetText(text);
  label->SetFont(kFont);
  label->SetFixedHeight(kRowHeight);
  label->SetTextColor(colour);
  if (name) {
    label->SetTextPadding({18, 0, 0, 0});
    label->SetEndEllipsis(true);
  } else {
    label->SetAlign(ui::kAlignCenter | ui::kAlignVCenter | ui::kSingleLine);
  }
  return label;
}

// One row per node, at most kRowsPerList, recorded in the tables from `base` on. The cells
// take the widths of the list's header columns. Under the tree lock.
void AddRows(CDrawerDialog& drawer, ui::List& list, const std::vector<catalogue::NodeRow>& rows, int base) {
  const int count = std::min<int>(static_cast<int>(rows.size()), kRowsPerList);
  for (int index = 0; index < count; ++index) {
    const catalogue::NodeRow& node = rows[static_cast<std::size_t>(index)];
    const bool full = common::ReadNumber(node[catalogue::kRowLoadText]) == catalogue::kFullLoad;
    auto row = std::make_unique<ui::ListContainerElement>();
    row->SetFixedHeight(kRowHeight);
    auto name = Cell(node[catalogue::kRowServerName], kPlainColour, true);
    auto latency = Cell(node[catalogue::kRowLatencyText], kPlainColour, false);
    auto loss = Cell(node[catalogue::kRowLossText], kPlainColour, false);
    auto status = Cell(full ? kFullText : kNormalText, full ? kFullColour : kPlainColour, false);
    const std::size_t slot = static_cast<std::size_t>(base + index);
    drawer.nodeNames[slot] = name.get();
    drawer.nodeLatencies[slot] = latency.get();
    drawer.nodeLosses[slot] = loss.get();
    drawer.nodeStates[slot] = status.get();
    row->Add(std::move(name));
    row->Add(std::move(latency));
    row->Add(std::move(loss));
    row->Add(std::move(status));
    list.Add(std::move(row));
  }
}

void ShowRefreshAnimations(CDrawerDialog& drawer, bool shown) {
  for (const char* name : {"动画1", "动画2"}) {
    if (ui::Control* animation = drawer.Control(name)) animation->SetVisible(shown);
  }
}

// Empties both lists and the label tables. Under the tree lock.
void EmptyLists(CDrawerDialog& drawer, const Lists& lists) {
  for (ui::List* list : {lists.super, lists.advanced}) {
    if (list != nullptr) list->RemoveAll();
  }
  for (auto* table : {&drawer.nodeNames, &drawer.nodeLatencies, &drawer.nodeLosses, &drawer.nodeStates}) {
    table->fill(ui::ControlRef());
  }
}

void SetColour(const ui::ControlRef& cell, ui::Color colour) {
  if (auto* label = cell.As<ui::Label>()) label->SetTextColor(colour);
}

// Paints row `slot` of the tables in `colour`; a full node's status stays red. Under the tree
// lock.
void ColourRow(CDrawerDialog& drawer, std::size_t slot, ui::Color colour) {
  SetColour(drawer.nodeNames[slot], colour);
  SetColour(drawer.nodeLatencies[slot], colour);
  SetColour(drawer.nodeLosses[slot], colour);
  if (auto* status = drawer.nodeStates[slot].As<ui::Label>()) {
    status->SetTextColor(status->Text() == kFullText ? kFullColour : colour);
  }
}

void SetChosenMark(ui::List& list, std::string_view mark) {
  ui::ListItemStyle style = list.Style();
  style.selectedImage = std::string(mark);
  list.SetStyle(style);
}

// Set while a builder thread is on its way, so that two quick clicks start one build.
std::atomic<bool> builderStarting{false};

}  // namespace

void FillNodeLists(CDrawerDialog& drawer, const catalogue::RankedNodes& nodes) {
  ui::TreeLock lock(ui::TreeMutex());
  const Lists lists = FindLists(drawer);
  EmptyLists(drawer, lists);
  ShowRefreshAnimations(drawer, false);
  if (lists.super != nullptr) {
    AddRows(drawer, *lists.super, nodes.super, 0);
    lists.super->SelectItem(0, false);
  }
  if (lists.advanced != nullptr) AddRows(drawer, *lists.advanced, nodes.advanced, kSecondListBase);
}

void OnNodeSelected(CDrawerDialog& drawer, ui::Control& sender) {
  std::string chosenName;
  {
    ui::TreeLock lock(ui::TreeMutex());
    const Lists lists = FindLists(drawer);
    if (lists.super == nullptr || lists.advanced == nullptr) return;
    ui::List* chosen = &sender == lists.super ? lists.super : &sender == lists.advanced ? lists.advanced : nullptr;
    if (chosen == nullptr) return;
    ui::List& other = chosen == lists.super ? *lists.advanced : *lists.super;
    // The other list's selection moves out of the way, to its last row, without its mark.
    if (other.Count() > 0) {
      other.SelectItem(static_cast<int>(other.Count()) - 1, false);
      other.SetFocus();
    }
    SetChosenMark(other, "");
    SetChosenMark(*chosen, kChosenMark);
    const int row = chosen->CurSel();
    if (row < 0 || row >= kRowsPerList) return;
    const std::size_t slot = static_cast<std::size_t>(row + (chosen == lists.advanced ? kSecondListBase : 0));
    const ui::Control* name = drawer.nodeNames[slot].Get();
    if (name == nullptr) return;
    chosenName = name->Text();
    for (std::size_t each = 0; each < drawer.nodeNames.size(); ++each) {
      if (drawer.nodeNames[each]) ColourRow(drawer, each, kPlainColour);
    }
    ColourRow(drawer, slot, kChosenColour);
  }
  catalogue::ProcessNodeLists().SetManualNodeName(chosenName);
}

void OnNodeRowPressed(CDrawerDialog& drawer, ui::Control& row) {
  ui::List* list = nullptr;
  {
    ui::TreeLock lock(ui::TreeMutex());
    const Lists lists = FindLists(drawer);
    ui::Control* parent = row.Parent();
    if (parent == nullptr || (parent != lists.super && parent != lists.advanced)) return;
    list = static_cast<ui::List*>(parent);
    // A press on an unselected row selects it, and its "itemselect" makes the choice. The row
    // the other list parked its selection on is selected already: the press alone chooses it.
    if (list->CurSel() != list->GetItemIndex(&row) || !list->Style().selectedImage.empty()) return;
  }
  OnNodeSelected(drawer, *list);
}

void RefreshNodeLists(CDrawerDialog& drawer) {
  catalogue::NodeLists& nodeLists = catalogue::ProcessNodeLists();
  if (!nodeLists.NodeListsReady() || builderStarting.exchange(true)) return;
  {
    ui::TreeLock lock(ui::TreeMutex());
    ShowRefreshAnimations(drawer, true);
    EmptyLists(drawer, FindLists(drawer));
  }
  // The drawer object lives as long as the process, so a builder that outlives the drawer's
  // window (a switch of user) fills lists nobody sees any more.
  std::thread([&drawer, &nodeLists] {
    const std::string game = CurrentCatalogueGame();
    nodeLists.BuildNodeLists(catalogue::ProcessGames(), game, catalogue::CarrierCode(),
                             [&drawer](const catalogue::RankedNodes& nodes) {
                               builderStarting = false;
                               FillNodeLists(drawer, nodes);
                             });
  }).detach();
}

}  // namespace pages::settings
