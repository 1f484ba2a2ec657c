/*
 * Keeps the user's games in memory oldest first behind the fixed entries, while the settings text
 * holds them newest first, joined by '|'. FromStored and ToStored reverse the order between the
 * two, and ScreenEntries walks from the back so the newest game leads the grid.
 */
#include "pages/game_list.h"

#include <algorithm>

namespace pages::library {

// An empty piece between bars is kept, one after the last bar is dropped: "a||b|" gives "a", "",
// "b".
std::vector<std::string> SplitStoredList(std::string_view text) {
  std::vector<std::string> tokens;
  std::size_t start = 0;
  for (std::size_t bar = text.find('|'); bar != std::string_view::npos; bar = text.find('|', start)) {
    tokens.emplace_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  if (start < text.size()) tokens.emplace_back(text.substr(start));
  return tokens;
}

GameList FromStored(std::string_view text) {
  GameList list = {kDownloadEntry, kAddGameEntry};
  std::vector<std::string> tokens = SplitStoredList(text);
  list.insert(list.end(), tokens.rbegin(), tokens.rend());
  return list;
}

std::string ToStored(const GameList& list) {
  std::string text;
  for (std::size_t i = list.size(); i-- > kFixedEntries;) {
    text += list[i];
    if (i > kFixedEntries) text += '|';
  }
  return text;
}

bool StorableName(std::string_view name) {
  return !name.empty() && name.find_first_of("|\r\n") == std::string_view::npos;
}

bool AddGame(GameList& list, std::string_view name) {
  if (!StorableName(name)) return false;
  // Removing first prevents a duplicate and moves a re-added game to the newest place.
  RemoveGame(list, name);
  list.emplace_back(name);
  return true;
}

bool RemoveGame(GameList& list, std::string_view name) {
  // The process's list starts empty, so the offset below could pass its end.
  if (list.size() <= kFixedEntries) return false;
  auto found = std::find(list.begin() + kFixedEntries, list.end(), name);
  if (found == list.end()) return false;
  list.erase(found);
  return true;
}

std::vector<int> ScreenEntries(int entries, int page, int capacity) {
  // Pages 1 and 2 both start at the newest entry; page 3 starts kTilesPerScreen lower.
  const int start = page <= 1 ? entries - 1 : (entries - 1) - kTilesPerScreen * (page - 2);
  std::vector<int> laid;
  for (int entry = start; entry >= 0 && static_cast<int>(laid.size()) < capacity; --entry) laid.push_back(entry);
  return laid;
}

int DotCount(int entries) { return (entries + kTilesPerScreen - 1) / kTilesPerScreen; }

GameList& TheUserGameList() {
  static GameList list;
  return list;
}

}  // namespace pages::library
