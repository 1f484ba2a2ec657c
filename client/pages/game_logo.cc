/*
 * Picks a tile's logo: the catalogue picture at 48 x 48 px if its file exists, otherwise the
 * default with found false.
 */
#include "pages/game_logo.h"

#include "platform/fs.h"

namespace pages::library {

GameLogo TileLogo(const catalogue::GameCatalogue& games, std::string_view name) {
  const std::string path = accel::GameLogoPath(games, name);
  if (path.empty() || !platform::fs::FindFileIgnoringCase("", path)) return {kDefaultTileLogo, false};
  return {"file='" + path + "' dest='16,16,64,64' source='0,0,48,48';", true};
}

}  // namespace pages::library
