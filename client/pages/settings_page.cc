// Open: filled by the membership and settings pages (see settings_page.h). Until then these
// handlers leave every control as the skin draws it.
#include "pages/settings_page.h"

namespace pages::settings {

void ShowMembership(CDrawerDialog&) {}
void LoadDrawerSettings(CDrawerDialog&) {}
void DeriveAccelKind(CDrawerDialog&) {}
void OnSettingsClick(CDrawerDialog&, ui::Control&) {}
void OnNodeSelected(CDrawerDialog&, ui::Control&) {}
void RefreshNodeLists(CDrawerDialog&) {}

}  // namespace pages::settings
