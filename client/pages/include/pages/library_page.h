// What the main panel and the drawer hand to the game library page: the catalogue's games
// on the drawer's add-game page, the user's games and their grid on the main panel, the hover
// feedback, and `back`. Every handler runs on the UI thread unless it says otherwise.
#pragma once

#include <string_view>

namespace ui {
class Control;
}

namespace pages {
class CDrawerDialog;
class CSecondDialog;
}  // namespace pages

namespace pages::library {

// The drawer's first layout: the add-game list shows the hot games.
void FillHotGames(CDrawerDialog& drawer);
// The main panel's first layout: the user's game list and the selected game.
void LoadUserGames(CSecondDialog& panel);
// The main panel's first layout: the worker that follows the pointer over the grid, 5 ms
// after each wake of the panel's hover poller, until the panel stops its workers
// (hover_poller.h).
void StartHoverPoller(CSecondDialog& panel);
// Lays the grid of my games out again. With `reload` it reads the stored list and lays it
// out as it reads (no fixed tiles, no dots); without, it lays out screen `pageNumber` from
// the user's list and, on screen 1, the page dots and the stored list (every name, newest
// first). A grid holds at most 100 tiles and 100 dots.
void RebuildGameGrid(CSecondDialog& panel, bool reload);
// Adds `name` to the user's games (or moves it to the front) and shows screen 1.
void AddUserGame(CSecondDialog& panel, std::string_view name);

// The main panel's `back`: my games.
void OnBack(CSecondDialog& panel);
// A tile, delete button or page dot of the grid; false when `sender` is none of them.
bool OnGridClick(CSecondDialog& panel, ui::Control& sender);

// Lists the catalogue's games whose flag holds `letter` on the drawer's add-game page, at
// most the drawer's 200 buttons.
void FillCatalogueList(CDrawerDialog& drawer, char letter);
// A catalogue game button of the drawer's add-game page, and its category options.
void OnCatalogueGame(CDrawerDialog& drawer, ui::Control& sender);
void OnCategoryChanged(CDrawerDialog& drawer, ui::Control& sender);

}  // namespace pages::library
