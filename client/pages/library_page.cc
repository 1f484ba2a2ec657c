// Open: the acceleration buttons, filled by the acceleration run (see library_page.h). Until
// then they leave every control as the skin draws it.
#include "pages/library_page.h"

namespace pages::library {

void OnBeginSpeed(CSecondDialog&) {}
void OnChangeNode(CSecondDialog&) {}
void OnStopSpeed(CSecondDialog&) {}
void OnRetrySpeed(CSecondDialog&) {}

}  // namespace pages::library
