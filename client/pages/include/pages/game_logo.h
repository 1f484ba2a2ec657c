// A game's logo on the game library's tiles and the main panel's pages (the rule in
// accel/game_logo.h).
#pragma once

#include <string_view>

#include "accel/game_logo.h"
#include "catalogue/records.h"

namespace pages::library {

using accel::GameLogo;

// A tile draws its logo 48 x 48 px at (16, 16); the panel's logo labels take the whole image.
inline constexpr char kDefaultTileLogo[] = "file='TaskSkin\\gameico.png' dest='16,16,64,64' source='0,0,48,48';";
inline constexpr std::string_view kDefaultPanelLogo = accel::kDefaultGameImage;

// The tile form: "file='PATH' dest='16,16,64,64' source='0,0,48,48';".
GameLogo TileLogo(const catalogue::GameCatalogue& games, std::string_view name);
// The panel form, "file='PATH'", for the pages' logo labels (accel::kPageLogos).
inline GameLogo PanelLogo(const catalogue::GameCatalogue& games, std::string_view name) {
  return accel::PanelGameLogo(games, name);
}

}  // namespace pages::library
