// The leaf classes' registry entries, one per control class, registered together by
// RegisterLeafControlClasses.
#pragma once

#include "ui/control_registry.h"

namespace ui::detail {

ControlClass LabelClass();
ControlClass TextClass();
ControlClass ButtonClass();
ControlClass OptionClass();
ControlClass EditClass();
ControlClass ComboClass();
ControlClass ListClass();
ControlClass ListHeaderClass();
ControlClass ListHeaderItemClass();
ControlClass ListLabelElementClass();
ControlClass ListContainerElementClass();
ControlClass ProgressClass();
ControlClass AnimationClass();

}  // namespace ui::detail
