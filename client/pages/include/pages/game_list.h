// The user's games (`userGameList`): entry 0 stands for the download/update tile, entry 1 for
// the add-game tile, entries 2 onwards are game names, the most recently added last. The
// settings file keeps the names newest first, joined with "|". The grid shows the list from
// its end: the newest game first, the two fixed tiles last, nine tiles a screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pages::library {

inline constexpr char kDownloadEntry[] = "更新/下载";
inline constexpr char kAddGameEntry[] = "添加游戏";
// The download/update tile's name and text.
inline constexpr char kDownloadTileName[] = "下载更新";
// The first games of a new account.
inline constexpr char kDefaultGameList[] = "Twitch";
inline constexpr int kFixedEntries = 2;
inline constexpr int kTilesPerScreen = 9;

using GameList = std::vector<std::string>;

// The text split at "|": every "|" ends a token (empty ones kept), and the text after the
// last one is a further token when the text is not empty.
std::vector<std::string> SplitStoredList(std::string_view text);
// The list the stored text describes: the fixed entries, then the names oldest first.
GameList FromStored(std::string_view text);
// The stored text of every name of the list, newest first; no display limit cuts it.
std::string ToStored(const GameList& list);

// A name the list can store: not empty, without the separator or a line break.
bool StorableName(std::string_view name);
// Moves `name` to the end (the front of screen 1), adding it when it is new. The fixed
// entries are never matched. False, changing nothing, for a name that cannot be stored.
bool AddGame(GameList& list, std::string_view name);
// Removes the first game named `name`; false when there is none.
bool RemoveGame(GameList& list, std::string_view name);

// The entries screen `page` (1, 2, ...) lays out, in tile order: from the newest down to the
// add-game entry, starting 9 entries further down for each page past 2 (pages 1 and 2 both
// start at the newest). At most `capacity` tiles; none when the start lies below 0.
std::vector<int> ScreenEntries(int entries, int page, int capacity);
// The number of page dots: one per nine entries, rounded up.
int DotCount(int entries);

// The process's list. The UI thread.
GameList& TheUserGameList();

}  // namespace pages::library
