// What the drawer hands to the membership and settings pages: the membership page after a
// sign-in, the stored settings, the settings options and the node lists. The pages are not
// built yet: every handler below is still empty and does nothing (no membership data, no
// option is stored, no node is listed); the membership and settings pages fill them.
#pragma once

namespace ui {
class Control;
}

namespace pages {
class CDrawerDialog;
}

namespace pages::settings {

// Fills the membership page from the sign-in record.
void ShowMembership(CDrawerDialog& drawer);
// The drawer's first layout: the user's stored settings into the options.
void LoadDrawerSettings(CDrawerDialog& drawer);
// The acceleration kind that goes with the current game, before its settings page opens.
void DeriveAccelKind(CDrawerDialog& drawer);
// The options and accordion headers of pages 2, 3, 5, 6 and 7.
void OnSettingsClick(CDrawerDialog& drawer, ui::Control& sender);
// A row picked in VIPlist1 or VIPlist2.
void OnNodeSelected(CDrawerDialog& drawer, ui::Control& list);
// Probes the current game's nodes again and fills VIPlist1 and VIPlist2, with the refresh
// animations shown meanwhile; nothing while a build still runs.
void RefreshNodeLists(CDrawerDialog& drawer);

}  // namespace pages::settings
