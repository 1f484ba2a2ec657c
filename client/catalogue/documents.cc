/*
 * Turns each XML entry into a fixed-length vector of strings, using a table of field names whose
 * order defines the positions. Games stay a list filtered by id length, while nodes and loads go
 * through one shared path that drops records without an id and indexes the rest by it.
 */
#include "documents.h"

#include <array>

#include "xml_entries.h"

namespace catalogue {
namespace {

// The position of the field named `name` among `names`, or `names.size()`.
template <std::size_t N>
std::size_t PositionOf(const std::array<const char*, N>& names, const std::string& name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return i;
  }
  // N is never a valid index, so callers can use it to recognise an unknown field.
  return N;
}

// Each entry as a record of the named fields at their positions; `keep` decides on it.
template <std::size_t N, typename Keep>
std::vector<std::vector<std::string>> Records(const std::vector<XmlEntry>& entries,
                                              const std::array<const char*, N>& names, Keep keep) {
  std::vector<std::vector<std::string>> records;
  for (const XmlEntry& entry : entries) {
    // All N positions exist from the start, so a field the entry lacks reads as empty text and
    // indexing stays in range.
    std::vector<std::string> record(N);
    for (const auto& [name, value] : entry) {
      std::size_t position = PositionOf(names, name);
      if (position < N) record[position] = value;
    }
    // Decided only after the whole entry is read, because the id may come after other fields.
    if (keep(record)) records.push_back(std::move(record));
  }
  return records;
}

bool HasId(const std::vector<std::string>& record) { return !record[0].empty(); }

// Records by their id (position 0); the first of one id wins.
template <typename Map, std::size_t N>
std::optional<Map> ById(std::string_view document, const std::array<const char*, N>& names) {
  std::optional<std::vector<XmlEntry>> entries = ReadXmlEntries(document);
  if (!entries) return std::nullopt;
  // A document with no entries gives an empty map, not nullopt, so callers treat it as a
  // successful parse.
  Map map;
  for (auto& record : Records(*entries, names, HasId)) {
    // Copied first because the record is moved in the next statement and must keep its own id at
    // position 0.
    std::string key = record[0];
    map.emplace(std::move(key), std::move(record));
  }
  return map;
}

// The order must match the record index constants: a "gid" value lands at position 6 because the
// name is seventh here.
constexpr std::array<const char*, kGameFieldCount> kGameFields{"gname", "route", "nodes", "flag",
                                                               "gsroute", "id", "gid"};
// "id" must stay first in this table and the next, since HasId and ById read position 0.
constexpr std::array<const char*, kDirectoryFieldCount> kNodeFields{
    "id", "servername", "serverip", "pingip", "rank", "level", "linetype", "lineweight", "areaweight"};
constexpr std::array<const char*, kLoadFieldCount> kLoadFields{"id", "serverload"};

}  // namespace

std::optional<GameCatalogue> ParseGameCatalogue(std::string_view document) {
  std::optional<std::vector<XmlEntry>> entries = ReadXmlEntries(document);
  if (!entries) return std::nullopt;
  return Records(*entries, kGameFields, [](const GameRecord& game) {
    // Lengths are in bytes, and a missing id has length 0, so such a game is kept.
    return game[kGameId].size() <= kMaxGameIdLength && game[kGid].size() <= kMaxGameIdLength;
  });
}

std::optional<NodeDirectory> ParseNodeDirectory(std::string_view document) {
  return ById<NodeDirectory>(document, kNodeFields);
}

std::optional<LoadTable> ParseLoadTable(std::string_view document) { return ById<LoadTable>(document, kLoadFields); }

}  // namespace catalogue
