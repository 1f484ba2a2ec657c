// Open: filled by the game library page (see library_page.h). Until then these handlers
// leave every control as the skin draws it.
#include "pages/library_page.h"

namespace pages::library {

void FillHotGames(CDrawerDialog&) {}
void LoadUserGames(CSecondDialog&) {}
void StartHoverPoller(CSecondDialog&) {}
void RebuildGameGrid(CSecondDialog&, bool) {}

void OnBeginSpeed(CSecondDialog&) {}
void OnChangeNode(CSecondDialog&) {}
void OnBack(CSecondDialog&) {}
void OnStopSpeed(CSecondDialog&) {}
void OnRetrySpeed(CSecondDialog&) {}
bool OnGridClick(CSecondDialog&, ui::Control&) { return false; }

void OnCatalogueGame(CDrawerDialog&, ui::Control&) {}
void OnCategoryChanged(CDrawerDialog&, ui::Control&) {}

}  // namespace pages::library
