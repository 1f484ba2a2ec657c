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

// True when no element of `document` lies deeper than `limit`, counting as RapidXML
// does (comments, CDATA, processing instructions and declarations hold no elements). A
// closing tag with nothing open also gives false: RapidXML refuses such a text anyway.
bool NestingWithin(std::string_view document, int limit);

}  // namespace catalogue
