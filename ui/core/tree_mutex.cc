/*
 * Hands out the one recursive mutex of the program, which a thread already holding it may lock
 * again; it is built on the first call.
 */
#include "ui/control.h"

namespace ui {

std::recursive_mutex& TreeMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace ui
