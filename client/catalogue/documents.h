// Reading the three catalogue documents (ANSI text, after the UTF-8 conversion). Each gives
// nothing when the text is not a document: RapidXML refuses it, it has no root element, or
// its elements nest deeper than any catalogue document does. Entries are the root's child
// elements, fields the entries' child elements, recognised by their exact names; every field
// goes to its own position whatever the order, and of a field given twice the later wins.
#pragma once

#include <optional>
#include <string_view>

#include "catalogue/records.h"

namespace catalogue {

// Games in document order; a game whose id or gid is longer than kMaxGameIdLength is left out.
std::optional<GameCatalogue> ParseGameCatalogue(std::string_view document);

// Nodes by id; of two entries with one id the first is kept; an entry without an id is left
// out (no lookup could reach it).
std::optional<NodeDirectory> ParseNodeDirectory(std::string_view document);

// Loads by id, with the same rules as the directory.
std::optional<LoadTable> ParseLoadTable(std::string_view document);

}  // namespace catalogue
