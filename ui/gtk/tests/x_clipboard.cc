/*
 * Plays the requesting side of an X selection transfer over a connection of its own. It waits for
 * the selection to have an owner, asks for a conversion into a property on a throwaway window,
 * waits for the notification, then fetches that property. The two waits are bounded separately, so
 * a call can sleep for up to twice `rounds` steps.
 */
#include "tests/x_clipboard.h"

#include <X11/Xlib.h>

#include <memory>
#include <thread>

namespace gtk_testing {

namespace {

using namespace std::chrono_literals;

constexpr auto kPollStep = 50ms;
// In 32-bit units, as XGetWindowProperty counts: 64 KiB.
constexpr long kLongestText = 16384;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The answer to the conversion request of `requestor`, once it arrives.
std::optional<XSelectionEvent> TakeSelectionNotify(Display* display, Window requestor) {
  // Reads only what is pending, so the caller's round limit holds; XNextEvent on an empty queue
  // would block. Unrelated events are dropped.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionNotify && event.xselection.requestor == requestor) return event.xselection;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadClipboardUtf8(const std::string& display, int rounds) {
  const std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.c_str()));
  if (connection == nullptr) return std::nullopt;
  Display* x = connection.get();
  const Atom clipboard = XInternAtom(x, "CLIPBOARD", False);
  const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
  const Atom property = XInternAtom(x, "KESTRO_E2E_CLIPBOARD", False);
  int round = 0;
  while (XGetSelectionOwner(x, clipboard) == None) {
    // The owner is looked up before each sleep: `rounds` of 2 gives three lookups and two sleeps,
    // and 0 a single lookup.
    if (++round > rounds) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
  const Window requestor = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  XConvertSelection(x, clipboard, utf8, property, requestor, CurrentTime);
  XFlush(x);
  std::optional<XSelectionEvent> answer;
  for (round = 0; !(answer = TakeSelectionNotify(x, requestor)); ++round) {
    if (round >= rounds) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
  // A property of None is how an owner refuses the conversion.
  if (answer->property == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(x, requestor, property, 0, kLongestText, True, AnyPropertyType, &type, &format, &items, &after,
                         &data) != Success) {
    return std::nullopt;
  }
  const std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
  // Format 8 makes `items` a byte count. A 70000-byte text would leave `after` at 4464 and is
  // rejected, not cut short.
  if (type != utf8 || format != 8 || after != 0 || data == nullptr) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(data), items);
}

}  // namespace gtk_testing
