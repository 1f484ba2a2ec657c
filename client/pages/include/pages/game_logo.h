// A game's logo: the file "game_<id>.png" in the skin's game-logo folder, named by the id of
// the first catalogue game of that name, or the default icon when there is no such file.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/records.h"

namespace pages::library {

// A tile draws its logo 48 x 48 px at (16, 16); the panel's logo labels take the whole image.
inline constexpr char kDefaultTileLogo[] = "file='TaskSkin\\gameico.png' dest='16,16,64,64' source='0,0,48,48';";
inline constexpr char kDefaultPanelLogo[] = "file='TaskSkin\\gameico.png'";

// The logo file of the game `name` (install folder, "Skin\TaskSkin\gamelogo\game_", its id,
// ".png"); empty when no game has that name or its id would name a file outside the folder.
std::string GameLogoPath(const catalogue::GameCatalogue& games, std::string_view name);

struct GameLogo {
  std::string image;  // an image string
  bool found = false;  // false: the default icon stands in
};
// The tile form: "file='PATH' dest='16,16,64,64' source='0,0,48,48';".
GameLogo TileLogo(const catalogue::GameCatalogue& games, std::string_view name);
// The panel form, "file='PATH'", for `gameico`, `gameico3` and `gameico5`; the download tile's
// name "下载更新" is looked up as "更新/下载".
GameLogo PanelLogo(const catalogue::GameCatalogue& games, std::string_view name);

}  // namespace pages::library
