// The main panel as the acceleration run and the stop workers see it: their labels, pages
// and game images are the skin's controls of the same names.
#include "pages/second_dialog.h"

namespace pages {

void CSecondDialog::SetText(accel::PanelLabel label, std::string_view text) {
  if (ui::Control* control = Control(accel::ControlName(label))) control->SetText(text);
}

void CSecondDialog::SetVisible(accel::PanelLabel label, bool visible) {
  if (ui::Control* control = Control(accel::ControlName(label))) control->SetVisible(visible);
}

void CSecondDialog::SelectPage(accel::PanelPage page) { SelectPage(static_cast<int>(page)); }

void CSecondDialog::SetImage(accel::GameImage image, std::string_view imageText) {
  if (ui::Control* control = Control(accel::ControlName(image))) control->SetAttribute("bkimage", imageText);
}

}  // namespace pages
