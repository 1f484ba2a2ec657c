/*
 * Splits an address list into items at '|' and each item into fields at ':'.
 */
#include "address_list.h"

#include "common/text.h"

namespace engine {

AddressList ParseAddressList(std::string_view text) {
  constexpr std::size_t kMaxFields = 4;
  AddressList items;
  for (const std::string& item : common::SplitText(text, '|')) {
    if (item.empty()) continue;
    AddressItem parsed;
    // The item is not empty, so there is at least one field, as destination() requires; even ":"
    // gives one empty field.
    parsed.fields = common::SplitText(item, ':');
    if (parsed.fields.size() > kMaxFields) parsed.fields.resize(kMaxFields);
    items.push_back(std::move(parsed));
  }
  return items;
}

}  // namespace engine
