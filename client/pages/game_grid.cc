// The main panel's game library: the user's games from the settings file, the grid of tiles
// three by three a screen with its page dots, and choosing, adding and deleting games.
#include <algorithm>
#include <string>
#include <vector>

#include "accel/client_state.h"
#include "catalogue/process_catalogue.h"
#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/drawer_marks.h"
#include "pages/game_list.h"
#include "pages/game_logo.h"
#include "pages/game_tiles.h"
#include "pages/library_page.h"
#include "pages/place_window.h"
#include "pages/second_dialog.h"
#include "pages/slide_geometry.h"
#include "ui/option.h"

namespace pages::library {

namespace {

constexpr int kRowHeight = 120;
constexpr int kColumns = 3;
constexpr int kDotWidth = 14;
constexpr int kPanelWidth = 360;
constexpr char kGameFrame[] = "file='TaskSkin\\onekeyacc_gmico_bg.png'";
constexpr const char* kGameNameLabels[] = {"speedgame",  "speedgame1", "speedgame2",
                                           "speedgame3", "speedgame4", "speedgame5"};
constexpr const char* kChosenGameControls[] = {"Beginspeed", "back", "setting"};

const core::UserSettings& Settings() { return core::UserSettings::Installed(); }

// The settings file's plain section of the signed-in account.
std::string Section(const CSecondDialog& panel) { return panel.Drawer().Account(); }

void SetVisible(CSecondDialog& panel, const char* name, bool visible) {
  if (ui::Control* control = panel.Control(name)) control->SetVisible(visible);
}
void SetText(CSecondDialog& panel, const char* name, std::string_view text) {
  if (ui::Control* control = panel.Control(name)) control->SetText(text);
}
void SetImage(CSecondDialog& panel, const char* name, std::string_view image) {
  if (ui::Control* control = panel.Control(name)) control->SetBkImage(image);
}

// Page 0 with a game chosen (Beginspeed, back and the settings bar) or without (添加游戏).
void ShowGameChosen(CSecondDialog& panel, bool chosen) {
  for (const char* name : kChosenGameControls) SetVisible(panel, name, chosen);
  SetVisible(panel, "addgame", !chosen);
}

void ShowGameName(CSecondDialog& panel, std::string_view name) {
  for (const char* label : kGameNameLabels) SetText(panel, label, name);
}

void ClearTables(CSecondDialog& panel) {
  panel.gridGames.fill({});
  panel.gridBackgrounds.fill({});
  panel.gridDeletes.fill({});
  panel.addGameTile = nullptr;
}

// The tiles of the grid in position order, built before the tree is locked.
std::vector<Tile> StoredListTiles() {
  const GameList& entries = TheUserGameList();
  std::vector<Tile> tiles;
  for (int entry = static_cast<int>(entries.size()) - 1;
       entry >= kFixedEntries && static_cast<int>(tiles.size()) < CSecondDialog::kGridSize; --entry) {
    Tile tile = GameTile(entries[entry], kDefaultTileLogo, static_cast<int>(tiles.size()));
    tile.remove->SetText("X");
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

std::vector<Tile> ScreenTiles(int page) {
  const GameList& entries = TheUserGameList();
  const catalogue::GameCatalogue games = catalogue::ProcessGames();
  std::vector<Tile> tiles;
  for (int entry : ScreenEntries(static_cast<int>(entries.size()), page, CSecondDialog::kGridSize)) {
    const int position = static_cast<int>(tiles.size());
    if (entry >= kFixedEntries) {
      tiles.push_back(GameTile(entries[entry], TileLogo(games, entries[entry]).image, position));
    } else {
      tiles.push_back(entry == 1 ? DownloadTile() : AddGameTile());
    }
  }
  return tiles;
}

// Tile k goes to cell (k / 3, k % 3) and its controls to slot k. A game tile in the first
// column opens the row below it, where the fixed tiles land when they start a row.
void PlaceTiles(CSecondDialog& panel, ui::List& list, std::vector<Tile> tiles) {
  for (int position = 0; position < static_cast<int>(tiles.size()); ++position) {
    Tile& tile = tiles[position];
    ui::Container* cell = CellAt(list, position / kColumns, position % kColumns);
    if (cell == nullptr) return;
    const bool gameTile = tile.remove != nullptr;
    panel.gridBackgrounds[position] = tile.background.get();
    panel.gridGames[position] = tile.button.get();
    panel.gridDeletes[position] = tile.remove.get();
    if (tile.button->Name() == kAddGameEntry && !gameTile) panel.addGameTile = tile.button.get();
    cell->Add(std::move(tile.background));
    cell->Add(std::move(tile.button));
    if (gameTile) cell->Add(std::move(tile.remove));
    if (gameTile && position % kColumns == 0) AppendRow(list, kRowHeight);
  }
}

// One dot a screen (dot 0 stands for screen 1 as it was built and stays hidden; dot 1 is
// screen 1), centred under the grid. The row is 200 px wide, widened for more than 14 dots;
// the panel's width holds 25 dots, so further screens get none.
void LayOutPageDots(CSecondDialog& panel) {
  panel.gridPageDots.fill({});
  auto* dots = panel.Control<ui::Container>("pagelist");
  if (dots == nullptr) return;
  dots->RemoveAll();
  const int count = std::min({DotCount(static_cast<int>(TheUserGameList().size())), CSecondDialog::kGridSize - 1,
                              kPanelWidth / kDotWidth});
  const int half = count * kDotWidth / 2;
  dots->SetFloatPosition({180 - half, 480, std::max(380 - half, 180 + half), 510});
  for (int index = 0; index <= count; ++index) {
    auto dot = std::make_unique<ui::Option>();
    dot->SetName("lll" + std::to_string(index));
    dot->SetFixedWidth(kDotWidth);
    dot->SetFixedHeight(18);
    dot->SetGroup("111");
    dot->SetNormalImage("file='TaskSkin\\slider_setting.png' dest='0,0,14,18' source='0,0,14,18';");
    dot->SetHotImage("file='TaskSkin\\slider_setting.png' dest='0,0,14,18' source='14,0,28,18';");
    dot->SetSelectedImage("file='TaskSkin\\slider_setting.png' dest='0,0,14,18' source='28,0,42,18';");
    ui::Option& added = *dot;
    dots->Add(std::move(dot));
    panel.gridPageDots[index] = &added;
    if (index == 0) added.SetVisible(false);
    if (index == 1) added.Selected(true);
  }
}

int SlotOf(const std::array<ui::ControlRef, CSecondDialog::kGridSize>& slots, const ui::Control& control) {
  for (int slot = 0; slot < CSecondDialog::kGridSize; ++slot) {
    if (slots[slot].Get() == &control) return slot;
  }
  return -1;
}

// The name of the game whose tile holds delete button `slot`: its name less the position.
std::string GameOfDeleteButton(const CSecondDialog& panel, int slot) {
  const ui::Control* button = panel.gridGames[slot].Get();
  return button != nullptr ? button->Name() : std::string();
}

void RemoveAndShowScreenOne(CSecondDialog& panel, int slot) {
  const ui::Control* remove = panel.gridDeletes[slot].Get();
  if (remove == nullptr) return;
  const std::string position = std::to_string(slot);
  GameList& list = TheUserGameList();
  for (std::size_t entry = kFixedEntries; entry < list.size(); ++entry) {
    if (list[entry] + position == remove->Name()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(entry));
      panel.pageNumber = 1;
      RebuildGameGrid(panel, false);
      return;
    }
  }
}

// The drawer goes away at once, without a slide, when a game is chosen while it is out.
void PutDrawerAway(CSecondDialog& panel) {
  if (!panel.drawerOpen) return;
  CDrawerDialog& drawer = panel.Drawer();
  drawer.SetTopmost(false);
  panel.SetTopmost(true);
  const ui::Rect main = panel.WindowRect();
  PlaceWindow(drawer, {main.left, main.top + kDockTop, main.left + kDrawerInWidth, main.top + kDockTop + kDrawerHeight});
  panel.SetTopmost(false);
  TheDrawerMarks().ClearPageMarks();
  panel.switchPending = 0;
  panel.drawerOpen = false;
  drawer.Show(false);
}

void ChooseGame(CSecondDialog& panel, int slot) {
  const ui::Control* button = panel.gridGames[slot].Get();
  if (button == nullptr) return;
  const std::string tileName = button->Name();
  catalogue::ProcessNodeLists().SetManualNodeName("");
  ShowGameChosen(panel, true);
  ClientState& state = TheClientState();
  state.gameChanged = 1;
  state.SetCurrentGame(tileName == kDownloadTileName ? std::string_view(kDownloadEntry) : std::string_view(tileName));
  const std::string game = state.CurrentGame();
  const catalogue::GameCatalogue games = catalogue::ProcessGames();
  bool listed = false;
  for (const catalogue::GameRecord& record : games) listed = listed || record[catalogue::kGname] == game;
  if (!listed) {
    // The game has left the catalogue: its tile goes.
    if (game == tileName) Settings().WritePlain(Section(panel), "selectgame", "");
    RemoveAndShowScreenOne(panel, slot);
    return;
  }
  SetImage(panel, "setgame", kGameFrame);
  const GameLogo logo = PanelLogo(games, game);
  // The stopping page keeps its logo when this game has none: every stop puts it back first.
  for (accel::GameImage page : accel::kPageLogos) {
    if (page != accel::GameImage::Gameico5 || logo.found) panel.SetImage(page, logo.image);
  }
  Settings().WritePlain(Section(panel), "selectgame", tileName);
  ShowGameName(panel, game);
  panel.SelectPage(CSecondDialog::kChosenGamePage);
  PutDrawerAway(panel);
}

void DeleteGame(CSecondDialog& panel, int slot) {
  if (TheClientState().CurrentGame() == GameOfDeleteButton(panel, slot)) {
    Settings().WritePlain(Section(panel), "selectgame", "");
  }
  RemoveAndShowScreenOne(panel, slot);
}

void ShowScreen(CSecondDialog& panel, int dot) {
  panel.pageNumber = dot + 1;
  RebuildGameGrid(panel, false);
}

}  // namespace

void LoadUserGames(CSecondDialog& panel) {
  const std::string section = Section(panel);
  const bool seeded = Settings().ReadPlainInt(section, "gamedefault", 0) != 0;
  if (!seeded) Settings().WritePlain(section, "gamelist", kDefaultGameList);
  ClientState& state = TheClientState();
  state.SetCurrentGame(Settings().ReadPlain(section, "selectgame", ""));
  const std::string stored = Settings().ReadPlain(section, "gamelist", "");
  if (!stored.empty() && !seeded) Settings().WritePlain(section, "Gamedefault", "1");
  RebuildGameGrid(panel, true);

  const std::string game = state.CurrentGame();
  if (game.empty() || stored.empty()) {
    ShowGameChosen(panel, false);
    SetText(panel, "setgame", "");
    ShowGameName(panel, "");
    return;
  }
  ShowGameChosen(panel, true);
  ShowGameName(panel, game);
  if (game == kDownloadTileName) state.SetCurrentGame(kDownloadEntry);
  const std::string logo = PanelLogo(catalogue::ProcessGames(), game).image;
  for (accel::GameImage page : accel::kPageLogos) panel.SetImage(page, logo);
  SetImage(panel, "setgame", kGameFrame);
}

void RebuildGameGrid(CSecondDialog& panel, bool reload) {
  auto* list = panel.Control<ui::List>("addlist");
  if (list == nullptr) return;
  const std::string section = Section(panel);
  if (reload) TheUserGameList() = FromStored(Settings().ReadPlain(section, "gamelist", ""));
  const bool screenOne = !reload && panel.pageNumber == 1;
  std::vector<Tile> tiles = reload ? StoredListTiles() : ScreenTiles(panel.pageNumber);
  {
    // The hover poller sweeps the tables: it sees them before or after, never half rebuilt.
    ui::TreeLock lock(ui::TreeMutex());
    list->RemoveAll();
    AppendRow(*list, kRowHeight);
    ClearTables(panel);
    PlaceTiles(panel, *list, std::move(tiles));
    if (screenOne) LayOutPageDots(panel);
  }
  panel.WakeHoverPoller();
  // Rewriting the settings file costs more than the whole layout: only a changed list is.
  if (screenOne) {
    const std::string stored = ToStored(TheUserGameList());
    if (Settings().ReadPlain(section, "gamelist", "") != stored) Settings().WritePlain(section, "gamelist", stored);
  }
}

bool OnGridClick(CSecondDialog& panel, ui::Control& sender) {
  if (const int dot = SlotOf(panel.gridPageDots, sender); dot >= 0) {
    ShowScreen(panel, dot);
  } else if (const int game = SlotOf(panel.gridGames, sender); game >= 0) {
    ChooseGame(panel, game);
  } else if (const int remove = SlotOf(panel.gridDeletes, sender); remove >= 0) {
    DeleteGame(panel, remove);
  } else {
    return false;
  }
  return true;
}

void AddUserGame(CSecondDialog& panel, std::string_view name) {
  if (!AddGame(TheUserGameList(), name)) return;
  panel.SelectPage(CSecondDialog::kMyGamesPage);
  panel.pageNumber = 1;
  RebuildGameGrid(panel, false);
}

void OnBack(CSecondDialog& panel) {
  if (panel.drawerOpen) panel.ToggleDrawer();
  panel.SelectPage(CSecondDialog::kMyGamesPage);
  RebuildGameGrid(panel, false);
}

}  // namespace pages::library
