// What the acceleration run and the stop workers show on the main panel, as the panel's
// skin names it. The main panel implements this over its controls; the run and the workers
// see nothing else of the window, so their logic runs without one. Calls come from the
// run's and the workers' own threads.
#pragma once

#include <string_view>

namespace accel {

// Labels of the main panel's pages.
enum class PanelLabel {
  Status,    // "Status": the accelerating page's progress text
  Status1,   // "Status1": the success page's text
  Status2,   // "Status2": the failure page's text
  Stopping,  // "stoping": the stopping page's countdown
  Live,      // "liveping": the success page's live latency and loss (live_meter.h)
};

// Pages of the main panel's tab layout "switch", by their index.
enum class PanelPage { Ready = 0, Accelerating = 2, Success = 3, Failure = 4, Stopping = 6 };

// Controls whose background image shows the current game.
enum class GameImage {
  Gameico,   // "gameico": the ready page's logo
  Gameico1,  // "gameico1": the success page's
  Gameico2,  // "gameico2": the failure page's
  Gameico3,  // "gameico3": the accelerating page's
  Gameico5,  // "gameico5": the stopping page's
  Setgame,   // "setgame": the ready page's logo frame
};
// The logo of each page that shows the game.
inline constexpr GameImage kPageLogos[] = {GameImage::Gameico, GameImage::Gameico1, GameImage::Gameico2,
                                           GameImage::Gameico3, GameImage::Gameico5};

// The skin's control names.
const char* ControlName(PanelLabel label);
const char* ControlName(GameImage image);
inline constexpr const char* kSwitchLayout = "switch";

class RunPanel {
 public:
  virtual ~RunPanel() = default;
  virtual void SetText(PanelLabel label, std::string_view text) = 0;
  virtual void SetVisible(PanelLabel label, bool visible) = 0;
  // Selects page `page` of "switch".
  virtual void SelectPage(PanelPage page) = 0;
  // Sets the button's background image (an image string of the skins: "file='...'").
  virtual void SetImage(GameImage image, std::string_view imageText) = 0;
};

}  // namespace accel
