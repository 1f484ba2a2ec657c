// Open: filled by the announcement window (see announcements.h).
#include "pages/announcements.h"

namespace pages::announcements {

void StartAnnouncements(CDrawerDialog&) {}

}  // namespace pages::announcements
