// Builds the entries of the leaf classes' attribute tables: parse the value, refuse it when
// malformed, and apply it to a control of the right class. An `apply` that answers a bool
// may still refuse the parsed value.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "ui/control_registry.h"
#include "ui/values.h"

namespace ui::detail {

template <class T, class Parse, class Apply>
AttributeSetter MakeSetter(Parse parse, Apply apply) {
  return [parse, apply](Control& control, std::string_view value) {
    auto* target = dynamic_cast<T*>(&control);
    if (target == nullptr) return false;
    auto parsed = parse(value);
    if (!parsed) return false;
    if constexpr (std::is_void_v<std::invoke_result_t<Apply, T&, decltype(*parsed)>>) {
      std::invoke(apply, *target, *parsed);
      return true;
    } else {
      return std::invoke(apply, *target, *parsed);
    }
  };
}

// An image string kept as written once it reads as one.
inline std::optional<std::string> ParseImageText(std::string_view text) {
  if (!ParseImageSpec(text)) return std::nullopt;
  return std::string(text);
}

// Any text, as written.
inline std::optional<std::string_view> ParseText(std::string_view text) { return text; }

// A count or index that may not be negative.
inline std::optional<int> ParseNonNegative(std::string_view text) {
  std::optional<int> value = ParseInt(text);
  if (!value || *value < 0) return std::nullopt;
  return value;
}

}  // namespace ui::detail
