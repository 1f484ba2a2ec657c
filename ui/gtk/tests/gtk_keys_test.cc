// GDK key values reach the controls as the system's virtual-key numbers.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "gtk/gtk_keys.h"
#include "ui/control.h"

namespace {

// Runs a table of GDK key values through VirtualKeyOf and compares each result with the number the
// controls expect, without opening a window.
TEST(GtkKeysTest, KeysMapToTheSystemsVirtualKeyNumbers) {
  struct Case {
    const char* what;
    unsigned keyval;
    // 0 stands for a key that has no virtual-key number.
    int expected;
  };
  // Different key values may share one number: Shift+Tab arrives as ISO_Left_Tab yet must give
  // kKeyTab, and q and Q both give 'Q'. Greek alpha must give 0, not 'A'.
  const Case cases[] = {
      {"backspace", GDK_KEY_BackSpace, ui::kKeyBack},
      {"tab", GDK_KEY_Tab, ui::kKeyTab},
      {"shift-tab", GDK_KEY_ISO_Left_Tab, ui::kKeyTab},
      {"return", GDK_KEY_Return, ui::kKeyEnter},
      {"keypad enter", GDK_KEY_KP_Enter, ui::kKeyEnter},
      {"escape", GDK_KEY_Escape, ui::kKeyEscape},
      {"home", GDK_KEY_Home, ui::kKeyHome},
      {"end", GDK_KEY_End, ui::kKeyEnd},
      {"left", GDK_KEY_Left, ui::kKeyLeft},
      {"up", GDK_KEY_Up, ui::kKeyUp},
      {"right", GDK_KEY_Right, ui::kKeyRight},
      {"down", GDK_KEY_Down, ui::kKeyDown},
      {"delete", GDK_KEY_Delete, ui::kKeyDelete},
      {"small letter", GDK_KEY_q, 'Q'},
      {"capital letter", GDK_KEY_Q, 'Q'},
      {"first letter", GDK_KEY_a, 'A'},
      {"last letter", GDK_KEY_z, 'Z'},
      {"digit", GDK_KEY_7, '7'},
      {"function key", GDK_KEY_F5, 0x74},
      {"unnumbered key", GDK_KEY_Hangul, 0},
      {"letter of another script", GDK_KEY_Greek_alpha, 0},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message; EXPECT_EQ lets the loop go on, so one run reports every
    // wrong row.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ui::gtk_backend::VirtualKeyOf(c.keyval), c.expected);
  }
}

}  // namespace
