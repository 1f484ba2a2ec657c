/*
 * Calls the class function of each leaf control in turn and passes the ControlClass it returns to
 * RegisterControlClass.
 */
#include "controls/class_tables.h"
#include "controls/leaf_classes.h"

namespace ui::detail {

void RegisterLeafControlClasses() {
  for (ControlClass (*entry)() :
       {LabelClass, TextClass, ButtonClass, OptionClass, EditClass, ComboClass, ListClass, ListHeaderClass,
        ListHeaderItemClass, ListLabelElementClass, ListContainerElementClass, ProgressClass, AnimationClass}) {
    RegisterControlClass(entry());
  }
}

}  // namespace ui::detail
