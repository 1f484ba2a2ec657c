/*
 * Builds the grid's tiles and the rows that hold them. A tile starts as a set of controls owned by
 * unique_ptr, outside any window, so it can be prepared before the tree is locked; the caller then
 * moves the controls into the cell CellAt finds. Game tiles carry a delete button, the two fixed
 * tiles leave it null, and PlaceTiles tells them apart by that.
 */
#include "pages/game_tiles.h"

#include <utility>

#include "pages/game_list.h"

namespace pages::library {

namespace {

constexpr int kDefaultColumns = 3;
// The tile's button and background: 80 x 100 px at (10, 11) of the cell.
constexpr ui::Rect kTileRect{10, 11, 90, 111};
// Overlaps the tile's top-right corner by 12 x 11 px, so the pointer can pass from tile to button
// without a gap.
constexpr ui::Rect kDeleteRect{78, 0, 100, 22};
constexpr int kTileFont = 2;

void Float(ui::Control& control, const ui::Rect& rect) {
  control.SetFloat(true);
  control.SetFloatPosition(rect);
  control.SetFixedWidth(rect.width());
  control.SetFixedHeight(rect.height());
}

Tile BaseTile(std::string_view name) {
  Tile tile;
  tile.background = std::make_unique<ui::Label>();
  Float(*tile.background, kTileRect);
  tile.button = std::make_unique<ui::Button>();
  ui::Button& button = *tile.button;
  button.SetName(name);
  button.SetText(name);
  button.SetTextColor(0xFFAAAAAA);
  button.SetHotTextColor(0xFFFFFFFF);
  button.SetFont(kTileFont);
  // The name sits under the logo, centred, in the band from 70 to 89 px: where a text
  // padding of (0, 89, 0, 30) puts it on the system the tiles were drawn for, which centres
  // a line in a rectangle even when its top lies below its bottom.
  button.SetTextPadding({0, 70, 0, 11});
  button.SetAlign(ui::kAlignCenter | ui::kAlignVCenter | ui::kSingleLine);
  Float(button, kTileRect);
  return tile;
}

}  // namespace

Tile GameTile(std::string_view name, std::string_view logo, int position) {
  Tile tile = BaseTile(name);
  tile.button->SetBkImage(logo);
  tile.remove = std::make_unique<ui::Button>();
  ui::Button& remove = *tile.remove;
  // Deleting finds the game by comparing entry name plus slot with this name, so position must be
  // the slot the tile is placed in: "abc" in slot 4 becomes "abc4".
  remove.SetName(std::string(name) + std::to_string(position));
  remove.SetFont(kTileFont);
  remove.SetBorderRound({11, 11});
  remove.SetNormalImage("file='TaskSkin\\DeleteIcon.png' dest='0,0,22,22' source='0,0,22,22';");
  remove.SetHotImage("file='TaskSkin\\DeleteIcon.png' dest='0,0,22,22' source='22,0,44,22';");
  Float(remove, kDeleteRect);
  // Stays hidden until the hover sweep finds the pointer on the tile.
  remove.SetVisible(false);
  return tile;
}

Tile DownloadTile() {
  Tile tile = BaseTile(kDownloadTileName);
  tile.button->SetBkImage("file='TaskSkin\\gamelogo\\game_6373.png' dest='16,16,64,64' source='0,0,48,48';");
  return tile;
}

// The highlight comes from the button's own hot image, since the hover sweep skips this tile by
// its name.
Tile AddGameTile() {
  Tile tile = BaseTile(kAddGameEntry);
  tile.button->SetNormalImage("file='TaskSkin\\GameBackground.png' dest='0,0,80,100' source='0,0,80,100';");
  tile.button->SetHotImage("file='TaskSkin\\GameBackground.png' dest='0,0,80,100' source='80,0,160,100';");
  return tile;
}

ui::ListContainerElement& AppendRow(ui::List& list, int height) {
  auto row = std::make_unique<ui::ListContainerElement>();
  row->SetFixedHeight(height);
  const ui::ListHeader* header = list.Header();
  // Without a usable header the row still gets three cells, matching the three columns PlaceTiles
  // counts in.
  const std::size_t columns = header != nullptr && header->Count() > 0 ? header->Count() : kDefaultColumns;
  for (std::size_t column = 0; column < columns; ++column) row->Add(std::make_unique<ui::HorizontalLayout>());
  // Taken before the move, which leaves row null; the list owns the element afterwards.
  ui::ListContainerElement& added = *row;
  list.Add(std::move(row));
  return added;
}

// Null when the row or cell found is missing or not a container; PlaceTiles then stops placing.
ui::Container* CellAt(const ui::List& list, int row, int column) {
  auto* element = dynamic_cast<ui::Container*>(list.GetItemAt(static_cast<std::size_t>(row)));
  return element != nullptr ? dynamic_cast<ui::Container*>(element->ItemAt(static_cast<std::size_t>(column))) : nullptr;
}

}  // namespace pages::library
