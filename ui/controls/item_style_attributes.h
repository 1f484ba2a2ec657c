// The item attributes lists and combos share: they all set one field of the owner's
// ListItemStyle.
#pragma once

#include <optional>
#include <string_view>

#include "controls/attribute_setters.h"
#include "ui/list.h"

namespace ui::detail {

// Builds a setter that reads the owner's whole style, replaces one field and hands the style back.
// The other fields keep their values, and the owner's own SetStyle handles the change.
template <class Owner, class Field>
AttributeSetter ItemStyleSetter(std::optional<Field> (*parse)(std::string_view), Field ListItemStyle::*field) {
  // The member pointer is captured by value because the setter is kept in the table after this
  // call has returned.
  return MakeSetter<Owner>(parse, [field](Owner& owner, const Field& value) {
    ListItemStyle style = owner.Style();
    style.*field = value;
    owner.SetStyle(style);
  });
}

template <class Owner>
void AddItemStyleAttributes(ControlClass& entry) {
  entry.attributes["itemfont"] = ItemStyleSetter<Owner>(ParseNonNegative, &ListItemStyle::font);
  entry.attributes["itemtextcolor"] = ItemStyleSetter<Owner>(ParseColor, &ListItemStyle::textColor);
  entry.attributes["itemtextpadding"] = ItemStyleSetter<Owner>(ParseRect, &ListItemStyle::textPadding);
  entry.attributes["itemselectedbkcolor"] = ItemStyleSetter<Owner>(ParseColor, &ListItemStyle::selectedBkColor);
  // This name and the next write the same field, so if a control is given both, the one applied
  // last wins.
  entry.attributes["itemselectedimage"] = ItemStyleSetter<Owner>(ParseImageText, &ListItemStyle::selectedImage);
  entry.attributes["selecteditemimage"] = ItemStyleSetter<Owner>(ParseImageText, &ListItemStyle::selectedImage);
  entry.attributes["itemhotbkcolor"] = ItemStyleSetter<Owner>(ParseColor, &ListItemStyle::hotBkColor);
  entry.attributes["itemhotimage"] = ItemStyleSetter<Owner>(ParseImageText, &ListItemStyle::hotImage);
  entry.attributes["itemlinecolor"] = ItemStyleSetter<Owner>(ParseColor, &ListItemStyle::lineColor);
}

}  // namespace ui::detail
