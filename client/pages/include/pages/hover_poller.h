// One look of the hover poller at the game grid (see StartHoverPoller in library_page.h).
#pragma once

#include <string>

namespace pages {
class CSecondDialog;
}

namespace pages::library {

class HoverSweep {
 public:
  // While the panel's `hoverPolling` is 1: the tile whose game button is hot gets the
  // highlight and shows its delete button; the tile hovered last loses both once neither
  // its button nor its delete button is hot. Then `Stopspeed` reads "停止加速" while hot and
  // "加速成功" otherwise. Setters that find their value in place repaint nothing, so a sweep
  // over a grid whose hover state did not change costs no paint. Any thread.
  void Run(CSecondDialog& panel);

 private:
  std::string hovered_;
};

}  // namespace pages::library
