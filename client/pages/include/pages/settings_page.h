// What the drawer hands to the membership and settings pages: the membership page after a
// sign-in, the stored settings, the settings options and the node lists.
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
// A row of VIPlist1 or VIPlist2 pressed ("itemclick"): chooses the row the other list's
// selection was parked on, which posts no "itemselect" of its own; nothing for other rows.
void OnNodeRowPressed(CDrawerDialog& drawer, ui::Control& row);
// Probes the current game's nodes again and fills VIPlist1 and VIPlist2, with the refresh
// animations shown meanwhile; nothing while a build still runs.
void RefreshNodeLists(CDrawerDialog& drawer);

}  // namespace pages::settings
