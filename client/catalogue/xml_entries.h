// The shape the three catalogue documents share: a root element whose child elements are
// entries, whose child elements are named fields with a text value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace catalogue {

// Elements nested deeper than this are refused before parsing: the documents need three
// levels, and RapidXML descends recursively, one stack frame per level.
inline constexpr int kMaxNesting = 16;

using XmlField = std::pair<std::string, std::string>;  // name, value
using XmlEntry = std::vector<XmlField>;                // fields in document order

// The entries of `document`, parsed by RapidXML with its default flags (entities
// translated) on a private copy. Nothing when the text does not parse, has no root element
// or nests too deep.
std::optional<std::vector<XmlEntry>> ReadXmlEntries(std::string_view document);

}  // namespace catalogue
