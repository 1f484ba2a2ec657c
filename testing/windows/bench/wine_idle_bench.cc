// The CPU of the signed-in client left idle on Windows (run under Wine in a network namespace
// of its own, with the reference service on its loopback): starts Kestro.exe, signs in with
// the demo account by pointer and keyboard as a person would, waits for the main panel and
// the drawer to show and come to rest, and prints the client's CPU over 10 s beside its goal,
// with the wineserver's meanwhile; asserts nothing.
//
//   client_wine_idle_bench INSTALL_FOLDER SERVICE [SERVER_STAT]
// INSTALL_FOLDER is a copy of the installation the run may write to, SERVICE the reference
// service's "127.0.0.1:PORT", SERVER_STAT as for client_wine_bench.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "wine_bench.h"

namespace {

using namespace wine_bench;

constexpr DWORD kSignInLimitMs = 120000;
constexpr COLORREF kBrand = RGB(0x25, 0x63, 0xEB), kCanvas = RGB(0xF5, 0xF7, 0xFA);
constexpr SIZE kPanel{360, 560}, kDrawer{382, 480};

// Pointer and keys go through the system's input queue (under Wine they reach the window
// without the X focus a click from outside would have to give it first).
void ClickAt(POINT at) {
  INPUT input[3]{};
  input[0].type = INPUT_MOUSE;
  input[0].mi.dx = MulDiv(at.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input[0].mi.dy = MulDiv(at.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].type = input[2].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, input, sizeof(INPUT));
  Sleep(50);  // the move is seen (hover) before the press, as a hand's would be
  SendInput(2, input + 1, sizeof(INPUT));
  Sleep(300);
}

void Type(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT key[2]{};
    key[0].type = key[1].type = INPUT_KEYBOARD;
    key[0].ki.wScan = key[1].ki.wScan = c;
    key[0].ki.dwFlags = KEYEVENTF_UNICODE;
    key[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, key, sizeof(INPUT));
    Sleep(20);
  }
}

struct WindowSearch {
  DWORD id;
  SIZE size;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  RECT rect;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search.id && IsWindowVisible(window) && GetWindowRect(window, &rect) &&
      rect.right - rect.left == search.size.cx && rect.bottom - rect.top == search.size.cy) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The shown top-level window of process `id` with exactly the size `size`; null when none.
HWND WindowOf(DWORD id, SIZE size) {
  WindowSearch search{id, size, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The panel with its header and page painted, and the drawer on its first page (续费会员 in
// the brand fill) at rest beside it: the slide has ended once it keeps its place.
bool SignedIn(const Program& client) {
  HWND panel = WindowOf(client.id(), kPanel), drawer = WindowOf(client.id(), kDrawer);
  if (!ShowsAt(panel, {200, 5}, kNight) || !ShowsAt(panel, {20, 300}, kCanvas) ||
      !ShowsAt(drawer, {50, 200}, kBrand)) {
    return false;
  }
  RECT panelRect, before, after;
  GetWindowRect(panel, &panelRect);
  GetWindowRect(drawer, &before);
  Sleep(300);
  return GetWindowRect(drawer, &after) && before.left == after.left && after.left >= panelRect.left + 340;
}

bool WaitFor(const Program& client, bool (*done)(const Program&), DWORD limitMs) {
  for (const double start = NowMs(); !client.ended() && NowMs() - start < limitMs; Sleep(20)) {
    if (done(client)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s INSTALL_FOLDER SERVICE [SERVER_STAT]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path install = std::filesystem::absolute(argv[1]);
  PointServicesAt(std::filesystem::path(argv[2]).wstring());
  SetEnvironmentVariableW(L"no_proxy", L"127.0.0.1,localhost");
  Program client(Quoted((install / "Kestro.exe").wstring()));
  double ms = 0;
  if (!WaitPainted(client, {{kLoginTitle, kBand, kNight}}, NowMs(), ms)) {
    std::fprintf(stderr, "the signed-in client was not measured: no login window\n");
    return 1;
  }
  Sleep(3000);  // the update check ends and the form takes input
  RECT login;
  GetWindowRect(FindWindowW(nullptr, kLoginTitle.c_str()), &login);
  const auto at = [&](int x, int y) { return POINT{login.left + x, login.top + y}; };
  ClickAt(at(190, 71));  // the account field
  Type(L"demo@kestro.example");
  ClickAt(at(190, 105));  // the password field
  Type(L"demo1234");
  ClickAt(at(209, 183));  // 登录
  if (!WaitFor(client, SignedIn, kSignInLimitMs)) {
    std::fprintf(stderr, "the signed-in client was not measured: no main panel and drawer after 登录\n");
    return 1;
  }
  Sleep(3000);  // the node probes and the pages settle first
  const Idle idle = MeasureIdle(client, argc == 4 ? argv[3] : "");
  std::printf("the client signed in under Wine, in a network namespace with the reference service\n");
  PrintIdle("Kestro.exe signed in, main panel and drawer open", idle);
  return 0;
}
