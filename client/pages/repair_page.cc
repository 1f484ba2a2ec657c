// Open: filled by the repair tools and the log page (see repair_page.h). Until then these
// handlers leave every control as the skin draws it.
#include "pages/repair_page.h"

namespace pages::repair {

void OnShowLog(CDrawerDialog&) {}
void OnCopyLog(CDrawerDialog&) {}
void OnRepair(CDrawerDialog&, ui::Control&) {}
void OnConfirmStop(CSecondDialog&) {}
void OnRepairBoxClick(CRepairDialog&, ui::Control&) {}
void OnConfirmBoxClick(CBackDialog&, ui::Control&) {}

}  // namespace pages::repair
