// The drawer's add-game page: the catalogue's games of one category as rows of three name
// buttons; a click adds the game to the user's list on the main panel.
#include <memory>
#include <string>

#include "catalogue/process_catalogue.h"
#include "pages/drawer_dialog.h"
#include "pages/game_tiles.h"
#include "pages/library_page.h"
#include "pages/second_dialog.h"
#include "ui/button.h"
#include "ui/list.h"

namespace pages::library {

namespace {

struct Category {
  const char* option;
  char letter;  // marks the category's games in their `flag`
};
constexpr Category kCategories[] = {
    {"热门游戏", 'h'}, {"STEAM", 't'}, {"ORIGIN", 'o'}, {"PS/XBOX", 'p'}, {"其他游戏", 'q'},
};
constexpr char kHotGames = 'h';
constexpr int kRowHeight = 26;
constexpr int kColumns = 3;
// Names are listed padded with spaces to this many bytes.
constexpr std::size_t kPaddedName = 16;

std::unique_ptr<ui::Button> CatalogueButton(const std::string& name) {
  auto button = std::make_unique<ui::Button>();
  std::string text = name;
  if (text.size() < kPaddedName) text.append(kPaddedName - text.size(), ' ');
  button->SetText(text);
  button->SetName(name);
  button->SetFixedWidth(80);
  button->SetHotTextColor(0xFF00B374);
  button->SetTextPadding({0, 0, 0, 0});
  button->SetAlign(ui::kAlignLeft | ui::kAlignVCenter | ui::kSingleLine);
  return button;
}

}  // namespace

void FillCatalogueList(CDrawerDialog& drawer, char letter) {
  auto* list = drawer.Control<ui::List>("addgame");
  if (list == nullptr) return;
  const catalogue::GameCatalogue games = catalogue::ProcessGames();
  ui::TreeLock lock(ui::TreeMutex());
  list->RemoveAll();
  drawer.gameButtons.fill(nullptr);
  int placed = 0;
  bool rowDue = true;
  for (const catalogue::GameRecord& game : games) {
    // The drawer's table holds the first games of the category; the rest are not listed.
    if (placed == CDrawerDialog::kGameButtons) break;
    if (placed % kColumns == 0 && rowDue) {
      AppendRow(*list, kRowHeight);
      rowDue = false;
    }
    if (game[catalogue::kFlag].find(letter) == std::string::npos) continue;
    ui::Container* cell = CellAt(*list, placed / kColumns, placed % kColumns);
    if (cell == nullptr) break;
    cell->SetInset({3, 1, 3, 1});
    std::unique_ptr<ui::Button> button = CatalogueButton(game[catalogue::kGname]);
    drawer.gameButtons[placed] = button.get();
    cell->Add(std::move(button));
    ++placed;
    rowDue = true;
  }
}

void FillHotGames(CDrawerDialog& drawer) { FillCatalogueList(drawer, kHotGames); }

void OnCategoryChanged(CDrawerDialog& drawer, ui::Control& sender) {
  const std::string name = sender.Name();
  for (const Category& category : kCategories) {
    if (name == category.option) FillCatalogueList(drawer, category.letter);
  }
}

void OnCatalogueGame(CDrawerDialog& drawer, ui::Control& sender) {
  if (CSecondDialog* panel = drawer.MainPanel()) AddUserGame(*panel, sender.Name());
}

}  // namespace pages::library
