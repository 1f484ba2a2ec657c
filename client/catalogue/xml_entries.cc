/*
 * Turns an XML text into plain lists of name and value pairs in two stages: a nesting check on the
 * raw text, then a RapidXML parse whose tree is walked two levels below the root. The tree lives
 * only inside the call, and the result owns its strings.
 */
#include "xml_entries.h"

#include <rapidxml/rapidxml.hpp>

#include "common/xml_nesting.h"

namespace catalogue {
namespace {

// A size of zero gives an empty string without looking at the pointer.
std::string Text(const char* data, std::size_t size) { return size == 0 ? std::string() : std::string(data, size); }

}  // namespace

std::optional<std::vector<XmlEntry>> ReadXmlEntries(std::string_view document) {
  if (!common::XmlNestingWithin(document, kMaxNesting)) return std::nullopt;
  // RapidXML parses in place and needs a terminating zero.
  std::vector<char> copy(document.begin(), document.end());
  copy.push_back('\0');
  rapidxml::xml_document<> parsed;
  try {
    parsed.parse<rapidxml::parse_default>(copy.data());
  } catch (const rapidxml::parse_error&) {
    return std::nullopt;
  }
  rapidxml::xml_node<>* root = parsed.first_node();
  while (root != nullptr && root->type() != rapidxml::node_element) root = root->next_sibling();
  if (root == nullptr) return std::nullopt;

  std::vector<XmlEntry> entries;
  for (auto* entry = root->first_node(); entry != nullptr; entry = entry->next_sibling()) {
    if (entry->type() != rapidxml::node_element) continue;
    // Added before its fields are read, so an element without child elements still yields an empty
    // entry.
    XmlEntry& fields = entries.emplace_back();
    for (auto* field = entry->first_node(); field != nullptr; field = field->next_sibling()) {
      if (field->type() != rapidxml::node_element) continue;
      // Names and values point into `copy`, which ends with this call, so they are copied out
      // here.
      fields.emplace_back(Text(field->name(), field->name_size()), Text(field->value(), field->value_size()));
    }
  }
  return entries;
}

}  // namespace catalogue
