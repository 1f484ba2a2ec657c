#include "pages/game_logo.h"

#include "core/user_settings.h"
#include "pages/game_list.h"
#include "platform/fs.h"

namespace pages::library {

namespace {

constexpr std::string_view kSettingsFileName = "user.ini";

// An id comes from the service: one that could climb out of the logo folder, or end the
// quoted file name of an image string, names no logo.
bool UsableId(std::string_view id) {
  return id.find_first_of("/\\:'") == std::string_view::npos && id.find("..") == std::string_view::npos;
}

// The install folder, as the settings file's path without its name.
std::string InstallFolder() {
  const std::string& settings = core::UserSettings::Installed().Path();
  return settings.size() >= kSettingsFileName.size() ? settings.substr(0, settings.size() - kSettingsFileName.size())
                                                      : std::string();
}

bool Readable(const std::string& path) {
  return !path.empty() && platform::fs::FindFileIgnoringCase("", path).has_value();
}

}  // namespace

std::string GameLogoPath(const catalogue::GameCatalogue& games, std::string_view name) {
  for (const catalogue::GameRecord& game : games) {
    if (game.size() <= catalogue::kGameId || game[catalogue::kGname] != name) continue;
    const std::string& id = game[catalogue::kGameId];
    if (!UsableId(id)) return {};
    return InstallFolder() + "Skin\\TaskSkin\\gamelogo\\game_" + id + ".png";
  }
  return {};
}

GameLogo TileLogo(const catalogue::GameCatalogue& games, std::string_view name) {
  const std::string path = GameLogoPath(games, name);
  if (!Readable(path)) return {kDefaultTileLogo, false};
  return {"file='" + path + "' dest='16,16,64,64' source='0,0,48,48';", true};
}

GameLogo PanelLogo(const catalogue::GameCatalogue& games, std::string_view name) {
  const std::string path = GameLogoPath(games, name == kDownloadTileName ? std::string_view(kDownloadEntry) : name);
  if (!Readable(path)) return {kDefaultPanelLogo, false};
  return {"file='" + path + "'", true};
}

}  // namespace pages::library
