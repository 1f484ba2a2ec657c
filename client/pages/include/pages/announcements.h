// The announcement window and its worker, started when the drawer is first laid out. Not
// built yet: StartAnnouncements is still empty and shows nothing; the announcement window
// fills it.
#pragma once

namespace pages {
class CDrawerDialog;
}

namespace pages::announcements {

void StartAnnouncements(CDrawerDialog& drawer);

}  // namespace pages::announcements
