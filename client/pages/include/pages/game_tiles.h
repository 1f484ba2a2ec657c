// The controls of the game grid's tiles and the rows that hold them, as the grid and the
// catalogue list build them: list rows with one cell per header column.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/button.h"
#include "ui/label.h"
#include "ui/list.h"

namespace pages::library {

// One tile: a background, the game button over it, and a delete button (absent on the
// fixed tiles), all floating in their cell.
struct Tile {
  std::unique_ptr<ui::Label> background;
  std::unique_ptr<ui::Button> button;
  std::unique_ptr<ui::Button> remove;
};

// A game's tile at position `position`: the button named and titled `name` with `logo` as
// its background image; the delete button named `name` + position, hidden.
Tile GameTile(std::string_view name, std::string_view logo, int position);
// The fixed tiles: download/update and add game.
Tile DownloadTile();
Tile AddGameTile();

// Appends a row of `height` px to `list` holding one horizontal cell per column of the
// list's header (three without a header); answers it.
ui::ListContainerElement& AppendRow(ui::List& list, int height);
// Cell `column` of row `row`; null when there is none.
ui::Container* CellAt(const ui::List& list, int row, int column);

}  // namespace pages::library
