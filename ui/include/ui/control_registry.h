// The control classes skins may name, each with its table of attributes. The skin builder
// creates controls by their skin tag ("Button") and sets attributes through the tables, so
// no class needs a chain of name comparisons, and a class added later only registers itself.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/control.h"

namespace ui {

// Sets one attribute; false for a malformed value (nothing changed).
using AttributeSetter = std::function<bool(Control& control, std::string_view value)>;

struct ControlClass {
  std::string tag;        // the skin tag, e.g. "Button"
  std::string className;  // Control::ClassName(), e.g. "ButtonUI"
  std::string baseClassName;  // whose attributes also apply; empty for the root class
  std::function<std::unique_ptr<Control>()> create;
  std::map<std::string, AttributeSetter, std::less<>> attributes;
};

// Adds or replaces a class. Any thread.
void RegisterControlClass(ControlClass controlClass);
// By skin tag or by class name; null when unknown. The built-in classes are always there.
const ControlClass* FindClassByTag(std::string_view tag);
const ControlClass* FindClassByName(std::string_view className);
// A new control of the class with skin tag `tag`; null when unknown.
std::unique_ptr<Control> CreateControl(std::string_view tag);
// The setter for `attribute` of the class named `className` or its bases; null when none.
const AttributeSetter* FindAttributeSetter(std::string_view className, std::string_view attribute);

}  // namespace ui
