// What the main panel and the drawer hand to the game library page: the hot games of the
// add-game list, the user's games and the grid, the acceleration buttons and the catalogue's
// game buttons. The page itself is not built yet: every handler below is still empty and
// does nothing (no game is listed, no acceleration starts); the game library page fills them.
#pragma once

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
// The main panel's first layout: the worker that follows the pointer over the grid.
void StartHoverPoller(CSecondDialog& panel);
// Lays the grid of my games out again, reading the user's list first when `reload`.
void RebuildGameGrid(CSecondDialog& panel, bool reload);

// The acceleration buttons of the main panel (they start and stop the acceleration run).
void OnBeginSpeed(CSecondDialog& panel);
void OnChangeNode(CSecondDialog& panel);
void OnBack(CSecondDialog& panel);
void OnStopSpeed(CSecondDialog& panel);
void OnRetrySpeed(CSecondDialog& panel);
// A tile, delete button or page dot of the grid; false when `sender` is none of them.
bool OnGridClick(CSecondDialog& panel, ui::Control& sender);

// A catalogue game button of the drawer's add-game page, and its category options.
void OnCatalogueGame(CDrawerDialog& drawer, ui::Control& sender);
void OnCategoryChanged(CDrawerDialog& drawer, ui::Control& sender);

}  // namespace pages::library
