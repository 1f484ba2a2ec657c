// A game's logo: the file "game_<id>.png" in the install folder's "Skin\TaskSkin\gamelogo\",
// named by the id of the first catalogue game of that name, or the default icon when that
// file cannot be read. The game library's tiles and the main panel's logo labels use it.
#pragma once

#include <string>
#include <string_view>

#include "catalogue/records.h"

namespace accel {

// The panel's default icon, in the short image form its logo labels take.
inline constexpr std::string_view kDefaultGameImage = "file='TaskSkin\\gameico.png'";

// The logo file of the game named exactly `name`; empty when no game has that name or its id
// (from the service) would name a file outside the folder or end the image string's quotes.
std::string GameLogoPath(const catalogue::GameCatalogue& games, std::string_view name);

struct GameLogo {
  std::string image;   // an image string
  bool found = false;  // false: the default icon stands in
};
// The panel's form, "file='PATH'"; the download tile's name "下载更新" is looked up as
// "更新/下载".
GameLogo PanelGameLogo(const catalogue::GameCatalogue& games, std::string_view name);

}  // namespace accel
