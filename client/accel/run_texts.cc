#include <algorithm>
#include <string>

#include "accel/acceleration_run.h"

namespace accel {
namespace {

constexpr std::size_t kNameLimit = 18;
constexpr std::size_t kNameDrop = 7;

// The length of the GBK character that starts at `text[at]`: two bytes for a lead byte
// followed by a trail byte, one otherwise.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  return lead >= 0x81 && lead <= 0xFE && at + 1 < text.size() ? 2 : 1;
}

// The first byte offset at or after `bytes` that begins a character.
std::size_t BoundaryAtOrAfter(std::string_view text, std::size_t bytes) {
  std::size_t at = 0;
  while (at < bytes && at < text.size()) at += CharacterLength(text, at);
  return at;
}

// The longest prefix of whole characters within `bytes`.
std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t bytes) {
  std::size_t at = 0;
  while (at < text.size() && at + CharacterLength(text, at) <= bytes) at += CharacterLength(text, at);
  return at;
}

}  // namespace

const char* ControlName(PanelLabel label) {
  switch (label) {
    case PanelLabel::Status: return "Status";
    case PanelLabel::Status1: return "Status1";
    case PanelLabel::Status2: return "Status2";
    case PanelLabel::Stopping: return "stoping";
    case PanelLabel::Live: return "liveping";
  }
  return "";
}

const char* ControlName(GameImage image) {
  switch (image) {
    case GameImage::Gameico: return "gameico";
    case GameImage::Gameico1: return "gameico1";
    case GameImage::Gameico2: return "gameico2";
    case GameImage::Gameico3: return "gameico3";
    case GameImage::Gameico5: return "gameico5";
    case GameImage::Setgame: return "setgame";
  }
  return "";
}

std::string CatalogueGameName(std::string_view currentGame) {
  return currentGame == "下载更新" ? std::string("更新/下载") : std::string(currentGame);
}

const catalogue::GameRecord* FindGame(const catalogue::GameCatalogue& games, std::string_view currentGame) {
  const std::string name = CatalogueGameName(currentGame);
  const auto found = std::find_if(games.begin(), games.end(), [&](const catalogue::GameRecord& game) {
    return game.size() >= catalogue::kGameFieldCount && game[catalogue::kGname] == name;
  });
  return found == games.end() ? nullptr : &*found;
}

std::string KindLabel(bool gameAcceleration, int loginService) {
  return std::string(gameAcceleration ? "游戏加速" : "智能加速") + (loginService != 0 ? " 开启登录" : " 未开启登录");
}

std::string ModeName(std::string_view tunnelMode) {
  if (tunnelMode == "0") return "模式一";
  if (tunnelMode == "1") return "模式二";
  return "模式三";
}

std::string TunnelWord(std::string_view tunnelMode) {
  if (tunnelMode == "0") return "ipsec";
  if (tunnelMode == "1") return "l2tp";
  return "pptp";
}

// A long name loses its first bytes, where the system's node names carry their region
// prefix. The cuts fall between characters, so a Chinese name never shows half a
// character.
std::string SuccessText(std::string_view serverName, std::string_view latencyText, std::string_view tunnelMode) {
  std::string_view name = serverName;
  if (name.size() > kNameLimit) {
    name.remove_prefix(BoundaryAtOrAfter(name, kNameDrop));
    name = name.substr(0, BoundaryAtOrBefore(name, kNameLimit));
  }
  return std::string(name) + "  " + std::string(latencyText) + "  " + ModeName(tunnelMode);
}

}  // namespace accel
