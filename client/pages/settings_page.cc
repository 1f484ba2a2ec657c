// The drawer's settings: the stored choices loaded when the drawer is first laid out, the
// tunnel mode and acceleration kind options, the login service with its disclaimer and the
// broadband carrier. Every change is written to the account's settings at once and kept in
// the process-wide values the acceleration run reads.
#include "pages/settings_page.h"

#include <string>
#include <string_view>

#include "accel/client_state.h"
#include "account_settings.h"
#include "catalogue/carrier.h"
#include "catalogue/process_catalogue.h"
#include "common/text.h"
#include "core/user_settings.h"
#include "pages/drawer_dialog.h"
#include "pages/game_list.h"
#include "pages/window_refs.h"
#include "platform/clock.h"
#include "settings_parts.h"
#include "ui/option.h"

namespace pages::settings {

namespace {

// The settings keys of the account's section.
constexpr std::string_view kModeKey = "加速模式";
constexpr std::string_view kAutomaticKey = "自动模式";
constexpr std::string_view kLoginServiceKey = "开启登录";

// The load's pauses, as the drawer has always made them between its reads.
constexpr std::uint32_t kFirstPauseMs = 10;
constexpr std::uint32_t kPauseMs = 50;

// mode1 … mode4: modeIndex 0 … 3, stored as "1" … "4".
constexpr const char* kModeOptions[] = {"mode1", "mode2", "mode3", "mode4"};
constexpr int kModeCount = 4;
constexpr int kAutomaticModeIndex = 3;

struct ModeImages {
  std::string_view check;          // mode0's background
  std::string_view radioSelected;  // mode1 … mode4 selected
  std::string_view radioNormal;    // mode1 … mode4 not selected
};
constexpr ModeImages kAutomaticOn{
    "file='TaskSkin\\checkselect_opt.png' source='0,0,17,17' dest='0,0,17,17';",
    "file='TaskSkin\\radioselect_opt_disen.png' dest='0,0,17,17' source='0,0,17,17';",
    "file='TaskSkin\\radionormal_opt.png' dest='0,0,17,17' source='0,0,17,17';"};
constexpr ModeImages kAutomaticOff{
    "file='TaskSkin\\checknormal_opt.png' source='0,0,17,17' dest='0,0,17,17';",
    "file='TaskSkin\\radioselect_opt.png' dest='0,0,17,17' source='0,0,17,17';",
    "file='TaskSkin\\radionormal_opt.png' dest='0,0,17,17' source='0,0,17,17';"};

// The carrier options by their stored number.
struct CarrierName {
  catalogue::CarrierOption option;
  const char* name;
};
constexpr CarrierName kCarriers[] = {{catalogue::CarrierOption::Telecom, "电信"},
                                     {catalogue::CarrierOption::Mobile, "移动"},
                                     {catalogue::CarrierOption::Unicom, "联通"},
                                     {catalogue::CarrierOption::Other, "其他"}};

AccountSettings SettingsOf(const CDrawerDialog& drawer) { return AccountSettings(drawer.Account()); }

// The mode a stored "加速模式" names, as modeIndex; mode one for a value outside 1 … 4.
int StoredModeIndex(const AccountSettings& settings) {
  const int mode = settings.ReadNumber(kModeKey, "1");
  return mode >= 1 && mode <= kModeCount ? mode - 1 : 0;
}

// The check box and the four modes as automatic mode on or off shows them.
void ShowAutomaticMode(CDrawerDialog& drawer, bool on) {
  const ModeImages& images = on ? kAutomaticOn : kAutomaticOff;
  ui::TreeLock lock(ui::TreeMutex());
  if (auto* check = drawer.Control<ui::Option>("mode0")) check->SetBkImage(images.check);
  for (const char* name : kModeOptions) {
    if (auto* mode = drawer.Control<ui::Option>(name)) {
      mode->SetSelectedImage(images.radioSelected);
      mode->SetNormalImage(images.radioNormal);
      mode->SetEnabled(!on);
    }
  }
}

void OnAutomaticMode(CDrawerDialog& drawer) {
  ClientState& state = TheClientState();
  const AccountSettings settings = SettingsOf(drawer);
  state.modeIndex = kAutomaticModeIndex;
  // The option toggles after this handler: the stored value tells the state before the click.
  if (common::ReadNumber(settings.Read(kAutomaticKey, "")) == 0) {
    settings.Write(kAutomaticKey, "1");
    ShowAutomaticMode(drawer, false);
    state.modeIndex = StoredModeIndex(settings);
  } else {
    settings.Write(kAutomaticKey, "0");
    ShowAutomaticMode(drawer, true);
  }
}

void OnMode(CDrawerDialog& drawer, int index) {
  TheClientState().modeIndex = index;
  SettingsOf(drawer).Write(kModeKey, std::to_string(index + 1));
}

void OnLoginServiceConfirmed(CDrawerDialog& drawer) {
  TheClientState().loginService = 1;
  drawer.SelectPage(CDrawerDialog::kLoginServicePage);
  SettingsOf(drawer).Write(kLoginServiceKey, "1");
}

void OnLoginServiceOff(CDrawerDialog& drawer) {
  TheClientState().loginService = 0;
  SettingsOf(drawer).Write(kLoginServiceKey, "0");
}

void LoadCarrier(CDrawerDialog& drawer) {
  SelectOption(drawer, "电信");
  const catalogue::StoredCarrier stored =
      catalogue::ApplyStoredCarrier(core::UserSettings::Installed(), drawer.Account(), core::SignInField(8));
  for (const CarrierName& carrier : kCarriers) {
    if (carrier.option == stored.ticked) SelectOption(drawer, carrier.name);
  }
}

// The catalogue names the main panel's download/update tile "更新/下载".
std::string CatalogueName(std::string game) {
  return game == library::kDownloadTileName ? std::string(library::kDownloadEntry) : game;
}

}  // namespace

void SelectOption(CDrawerDialog& drawer, const char* name, bool selected) {
  if (auto* option = drawer.Control<ui::Option>(name)) option->Selected(selected);
}

void EnableControl(CDrawerDialog& drawer, const char* name, bool enabled) {
  if (ui::Control* control = drawer.Control(name)) control->SetEnabled(enabled);
}

std::string CurrentCatalogueGame() { return CatalogueName(TheClientState().CurrentGame()); }

void LoadDrawerSettings(CDrawerDialog& drawer) {
  ClientState& state = TheClientState();
  const AccountSettings settings = SettingsOf(drawer);
  platform::clock::Sleep(kFirstPauseMs);
  const int mode = settings.ReadNumber(kModeKey, "1");
  if (mode >= 1 && mode <= kModeCount) {
    state.modeIndex = mode - 1;
    SelectOption(drawer, kModeOptions[mode - 1]);
  }
  platform::clock::Sleep(kPauseMs);
  const bool automatic = settings.ReadNumber(kAutomaticKey, "0") == 0;
  if (automatic) state.modeIndex = kAutomaticModeIndex;
  SelectOption(drawer, "mode0", automatic);
  ShowAutomaticMode(drawer, automatic);
  state.accelKind = 1;
  EnableControl(drawer, "游戏加速", true);
  SelectOption(drawer, "游戏加速");
  platform::clock::Sleep(kPauseMs);
  // The login service is off after every sign-in, whatever was stored.
  state.loginService = 0;
  SelectOption(drawer, "关闭");
  platform::clock::Sleep(kPauseMs);
  LoadCarrier(drawer);
}

void DeriveAccelKind(CDrawerDialog& drawer) {
  ClientState& state = TheClientState();
  if (state.gameChanged != 1) return;
  state.gameChanged = 0;
  const std::string game = CurrentCatalogueGame();
  for (const catalogue::GameRecord& record : catalogue::ProcessGames()) {
    if (record.size() <= catalogue::kRoute || record[catalogue::kGname] != game) continue;
    const bool routed = !record[catalogue::kRoute].empty();
    state.accelKind = routed ? 1 : 0;
    EnableControl(drawer, "游戏加速", routed);
    SelectOption(drawer, routed ? "游戏加速" : "智能加速");
    return;
  }
}

void OnSettingsClick(CDrawerDialog& drawer, ui::Control& sender) {
  const std::string name = sender.Name();
  ClientState& state = TheClientState();
  if (name == "mode0") return OnAutomaticMode(drawer);
  for (int index = 0; index < kModeCount; ++index) {
    if (name == kModeOptions[index]) return OnMode(drawer, index);
  }
  if (name == "游戏加速") {
    state.accelKind = 1;
  } else if (name == "智能加速") {
    state.accelKind = 0;
  } else if (name == "开启登录服务") {
    drawer.SelectPage(CDrawerDialog::kLoginServicePage);
  } else if (name == "开启") {
    drawer.SelectPage(CDrawerDialog::kDisclaimerPage);
  } else if (name == "登录确定") {
    OnLoginServiceConfirmed(drawer);
  } else if (name == "关闭") {
    OnLoginServiceOff(drawer);
  } else if (name == "宽带运营商") {
    drawer.SelectPage(CDrawerDialog::kCarrierPage);
  } else if (!ExpandSection(drawer, name)) {
    for (const CarrierName& carrier : kCarriers) {
      if (name == carrier.name) {
        catalogue::SetCarrierChoice(core::UserSettings::Installed(), drawer.Account(), carrier.option);
      }
    }
  }
}

}  // namespace pages::settings
