// Uninstall: removes the product after the user confirms, then offers the feedback page.
#include <string>

#include "platform/ansi.h"
#include "platform/fs.h"
#include "platform/resources.h"
#include "ui/messages.h"
#include "ui/render.h"
#include "uninstall_main_wnd.h"

int main() {
  // Each image is registered under its number as text, so 103 becomes "103". An id without a
  // resource is skipped, and the window still opens.
  for (int id : {103, 107, 109, 110, 112}) {
    if (auto png = platform::resources::Find("PNG", id)) ui::RegisterResourceImage(std::to_string(id), std::string(*png));
  }
  // The install folder arrives as ANSI text and is converted before the window uses it as its skin
  // folder.
  uninstall::CMainWnd window(platform::ansi::ToUtf8(platform::fs::InstallDirectory()));
  if (!window.Create(nullptr, "Kestro Install", ui::style::kVisible | ui::style::kCaption | ui::style::kSysMenu,
                     ui::exstyle::kWindowEdge)) {
    return 1;
  }
  window.CenterWindow();
  window.ShowModal();
  return 0;
}
