/*
 * Translates a GDK key value to a virtual-key number, by arithmetic for the contiguous runs of
 * letters, digits and F1 to F12 and by a table search for the rest.
 */
#include "gtk/gtk_keys.h"

#include <gdk/gdkkeysyms.h>

#include <array>
#include <utility>

namespace ui::gtk_backend {

int VirtualKeyOf(std::uint32_t keyval) {
  // Letters are numbered by their capital, whatever the shift state.
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return static_cast<int>('A' + (keyval - GDK_KEY_a));
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return static_cast<int>('A' + (keyval - GDK_KEY_A));
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return static_cast<int>('0' + (keyval - GDK_KEY_0));
  // F5 lies four past F1 and gives 0x74.
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return static_cast<int>(0x70 + (keyval - GDK_KEY_F1));
  static constexpr std::array<std::pair<std::uint32_t, int>, 20> kKeys = {{
      {GDK_KEY_BackSpace, 0x08}, {GDK_KEY_Tab, 0x09},       {GDK_KEY_ISO_Left_Tab, 0x09}, {GDK_KEY_Return, 0x0D},
      {GDK_KEY_KP_Enter, 0x0D},  {GDK_KEY_Escape, 0x1B},    {GDK_KEY_space, 0x20},        {GDK_KEY_Page_Up, 0x21},
      {GDK_KEY_Page_Down, 0x22}, {GDK_KEY_End, 0x23},       {GDK_KEY_Home, 0x24},         {GDK_KEY_Left, 0x25},
      {GDK_KEY_Up, 0x26},        {GDK_KEY_Right, 0x27},     {GDK_KEY_Down, 0x28},         {GDK_KEY_Insert, 0x2D},
      {GDK_KEY_Delete, 0x2E},    {GDK_KEY_KP_Delete, 0x2E}, {GDK_KEY_Shift_L, 0x10},      {GDK_KEY_Control_L, 0x11},
  }};
  // Several key values may share a number, as Return and the keypad's Enter do. Shifted symbols
  // and keypad digits are not listed and fall through to 0.
  for (const auto& [gdk, key] : kKeys) {
    if (gdk == keyval) return key;
  }
  return 0;
}

}  // namespace ui::gtk_backend
