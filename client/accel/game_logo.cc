/*
 * Turns a game's name into a logo file path, and that into an image string for the panel, falling
 * back to the default icon when no readable file results.
 */
#include "accel/game_logo.h"

#include "accel/acceleration_run.h"
#include "platform/fs.h"

namespace accel {
namespace {

constexpr const char* kLogoFolder = "Skin\\TaskSkin\\gamelogo\\";

// The id becomes part of a file name inside a quoted string: "42" passes, "..\42" and "4'2" do
// not.
bool UsableId(std::string_view id) {
  return id.find_first_of("/\\:'") == std::string_view::npos && id.find("..") == std::string_view::npos;
}

bool Readable(const std::string& path) {
  return !path.empty() && platform::fs::FindFileIgnoringCase("", path).has_value();
}

}  // namespace

// The first record with the name decides: if its id is unusable the result is empty, and later
// namesakes are not tried.
std::string GameLogoPath(const catalogue::GameCatalogue& games, std::string_view name) {
  for (const catalogue::GameRecord& game : games) {
    if (game.size() <= catalogue::kGameId || game[catalogue::kGname] != name) continue;
    const std::string& id = game[catalogue::kGameId];
    if (!UsableId(id)) return {};
    return platform::fs::InstallDirectory() + kLogoFolder + "game_" + id + ".png";
  }
  return {};
}

GameLogo PanelGameLogo(const catalogue::GameCatalogue& games, std::string_view name) {
  const std::string path = GameLogoPath(games, CatalogueGameName(name));
  if (!Readable(path)) return {std::string(kDefaultGameImage), false};
  return {"file='" + path + "'", true};
}

}  // namespace accel
