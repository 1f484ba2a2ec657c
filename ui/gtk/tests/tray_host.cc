// A notification area for end-to-end tests, as a desktop's panel provides one: `tray_host
// REPORT_FILE` takes the X screen's system tray selection, announces itself to the icons
// already waiting, and docks every icon that asks into a 32 x 32 slot of its strip at
// (600, 10), left to right. It appends "ready" to the report once it owns the selection and
// "docked" for each icon it docks, and runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <fstream>
#include <string>

namespace {

constexpr int kLeft = 600;
constexpr int kTop = 10;
constexpr int kSlot = 32;
constexpr int kSlots = 4;
constexpr long kRequestDock = 0;
constexpr long kEmbeddedNotify = 0;
constexpr long kXembedVersion = 0;

void Report(const std::string& file, const std::string& line) { std::ofstream(file, std::ios::app) << line << "\n"; }

void SendClientMessage(Display* display, Window to, Atom type, long mask, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = to;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  XSendEvent(display, to, False, mask, &event);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string report = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const std::string selectionName = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = XInternAtom(display, selectionName.c_str(), False);
  const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
  const Atom manager = XInternAtom(display, "MANAGER", False);
  const Atom xembed = XInternAtom(display, "_XEMBED", False);
  const Atom orientation = XInternAtom(display, "_NET_SYSTEM_TRAY_ORIENTATION", False);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  const Window strip = XCreateWindow(display, root, kLeft, kTop, kSlot * kSlots, kSlot, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  const long horizontal = 0;
  XChangeProperty(display, strip, orientation, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&horizontal), 1);
  XMapWindow(display, strip);
  XSetSelectionOwner(display, selection, strip, CurrentTime);
  if (XGetSelectionOwner(display, selection) != strip) return 1;
  SendClientMessage(display, root, manager, StructureNotifyMask,
                    {static_cast<long>(CurrentTime), static_cast<long>(selection), static_cast<long>(strip), 0, 0});
  XFlush(display);
  Report(report, "ready");

  int docked = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != ClientMessage || event.xclient.message_type != opcode) continue;
    if (event.xclient.data.l[1] != kRequestDock || docked == kSlots) continue;
    const auto icon = static_cast<Window>(event.xclient.data.l[2]);
    XReparentWindow(display, icon, strip, kSlot * docked, 0);
    XResizeWindow(display, icon, kSlot, kSlot);
    XMapWindow(display, icon);
    SendClientMessage(display, icon, xembed, NoEventMask,
                      {static_cast<long>(CurrentTime), kEmbeddedNotify, 0, static_cast<long>(strip), kXembedVersion});
    XFlush(display);
    ++docked;
    Report(report, "docked");
  }
}
