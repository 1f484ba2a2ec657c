// What the drawer's settings files share among themselves. Any thread (every call takes the
// tree lock for the controls it changes).
#pragma once

#include <string>
#include <string_view>

#include "catalogue/node_ranking.h"

namespace pages {
class CDrawerDialog;
}

namespace pages::settings {

// Selects (or clears) the named option of the drawer; nothing when the skin lacks it.
void SelectOption(CDrawerDialog& drawer, const char* name, bool selected = true);
void EnableControl(CDrawerDialog& drawer, const char* name, bool enabled);

// The current game as the catalogue names it.
std::string CurrentCatalogueGame();

// The accordion of the acceleration settings page: expands the section whose header is
// named `header`; false when `header` names none.
bool ExpandSection(CDrawerDialog& drawer, std::string_view header);

// The rows a list shows at most; the drawer's label tables hold this many per list.
inline constexpr int kRowsPerList = 100;

// Fills VIPlist1 with the super nodes and VIPlist2 with the advanced ones (at most
// kRowsPerList rows each), records their labels in the drawer's tables, hides the refresh
// animations and selects the first super node without telling anyone.
void FillNodeLists(CDrawerDialog& drawer, const catalogue::RankedNodes& nodes);

}  // namespace pages::settings
