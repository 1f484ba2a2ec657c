// Registers the leaf control classes (Label, Text, Button, Option, Edit, Combo, List and its
// parts, Progress, Animation) with their attribute tables. Called once by the registry.
#pragma once

namespace ui::detail {

void RegisterLeafControlClasses();

}  // namespace ui::detail
