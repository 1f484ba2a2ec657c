// kestro-snap OUT.png [WINDOW] [--skin FILE [--page N] SPOT...] [--changed-from PNG] [--steady]
//              [--within SECONDS]
//
// Saves what the X server of $DISPLAY shows as a PNG: the whole screen, or the part of it
// that the window WINDOW (an X window id, decimal or 0x hexadecimal, as xdotool prints it)
// covers, cut to the screen. What is shown, not the window's own contents: with no
// compositing, a covered window is saved as covered.
//
// With spots or --changed-from, the shot is one that shows what was asked, so a picture never
// comes before what it is meant to show: the screen is read every 100 ms, for up to SECONDS
// (30 unless told), until WINDOW shows every SPOT as the skin FILE (a skin file of the
// installation) paints it with page N of its tab layout "switch" chosen (see spots.h for the
// forms), with --changed-from, differs from the picture in PNG (an earlier shot of it), and
// with --steady, has come to rest (it shows the same as 100 ms before: a fade or a slide has
// ended).
// When the time runs out first, the last shot is saved all the same and what it lacks is
// printed.
//
// Exit status 0 when the file is written and shows what was asked, 1 when it could not be
// written or did not show it in time, 2 for a command line the skin or the program cannot
// follow.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "picture.h"
#include "screen.h"
#include "skin_painting.h"
#include "spots.h"

namespace {

struct Request {
  std::string out;
  std::optional<unsigned long> window;
  std::string skin;
  int page = -1;
  std::vector<snap::Spot> spots;
  std::vector<std::string> spotArguments;
  std::string changedFrom;
  bool steady = false;
  double seconds = 30;
};

int Usage() {
  std::fprintf(stderr,
               "usage: kestro-snap OUT.png [WINDOW] [--skin FILE [--page N] SPOT...] [--changed-from PNG]\n"
               "                   [--steady] [--within SECONDS]\n"
               "  SPOT: NAME | NAME=TEXT | NAME:row | NAME:rows\n");
  return 2;
}

std::optional<Request> Parse(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return std::nullopt;
  Request request;
  request.out = argv[1];
  int i = 2;
  if (i < argc && argv[i][0] != '-') {
    char* end = nullptr;
    request.window = std::strtoul(argv[i], &end, 0);
    if (*end != '\0' || *request.window == 0) return std::nullopt;
    ++i;
  }
  for (; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--skin" && hasValue) {
      request.skin = argv[++i];
    } else if (option == "--page" && hasValue) {
      request.page = std::atoi(argv[++i]);
    } else if (option == "--changed-from" && hasValue) {
      request.changedFrom = argv[++i];
    } else if (option == "--steady") {
      request.steady = true;
    } else if (option == "--within" && hasValue) {
      request.seconds = std::atof(argv[++i]);
    } else if (option.starts_with("--")) {
      return std::nullopt;
    } else {
      const std::optional<snap::Spot> spot = snap::ParseSpot(option);
      if (!spot) return std::nullopt;
      request.spots.push_back(*spot);
      request.spotArguments.push_back(option);
    }
  }
  // Spots are of a window's skin; a comparison is of a window.
  const bool watches = !request.spots.empty() || !request.changedFrom.empty() || request.steady;
  if ((request.spots.empty() != request.skin.empty()) || (watches && !request.window)) return std::nullopt;
  return request;
}

// What the skin paints at each spot: the patch the window must show, or (rows) the one it
// must not.
struct Expected {
  std::string argument;
  snap::Patch patch;
  bool row = false;
};

std::optional<std::vector<Expected>> Paint(const Request& request, std::string& why) {
  std::vector<Expected> expected;
  if (request.skin.empty()) return expected;
  const std::size_t slash = request.skin.rfind('/');
  snap::SkinPainting painting(slash == std::string::npos ? "." : request.skin.substr(0, slash),
                              request.skin.substr(slash == std::string::npos ? 0 : slash + 1));
  for (std::size_t i = 0; i < request.spots.size(); ++i) {
    const snap::Spot& spot = request.spots[i];
    std::optional<snap::Patch> patch;
    if (spot.rows != snap::Spot::Rows::kNone) {
      patch = painting.Rows(request.page, spot.control, spot.rows == snap::Spot::Rows::kFirst, why);
    } else if (spot.text) {
      patch = painting.Paint(request.page, spot.control, {{spot.control, *spot.text}}, why);
    } else {
      patch = painting.Paint(request.page, spot.control, {}, why);
    }
    if (!patch) return std::nullopt;
    expected.push_back({request.spotArguments[i], std::move(*patch), spot.rows != snap::Spot::Rows::kNone});
  }
  return expected;
}

// The spots and the comparisons `shot` lacks, empty when it shows all that was asked;
// `before` is the read before it, when the shot must be steady.
std::string Lacking(const snap::Shot& shot, const std::vector<Expected>& expected,
                    const std::optional<snap::Picture>& earlier, const std::optional<snap::Picture>& before) {
  std::string lacking;
  for (const Expected& each : expected) {
    const bool shown = each.row ? snap::ShowsOtherThan(shot, each.patch) : snap::Shows(shot, each.patch);
    if (!shown) lacking += " " + each.argument;
  }
  if (earlier && !snap::Differ(shot.picture, *earlier)) lacking += " (a change from the earlier shot)";
  if (before && snap::Differ(shot.picture, *before)) lacking += " (a picture at rest)";
  return lacking;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Request> request = Parse(argc, argv);
  if (!request) return Usage();
  std::string why;
  const std::optional<std::vector<Expected>> expected = Paint(*request, why);
  if (!expected) {
    std::fprintf(stderr, "kestro-snap: %s\n", why.c_str());
    return 2;
  }
  std::optional<snap::Picture> earlier;
  if (!request->changedFrom.empty() && !(earlier = snap::ReadPng(request->changedFrom))) {
    std::fprintf(stderr, "kestro-snap: cannot read %s\n", request->changedFrom.c_str());
    return 2;
  }
  const snap::Screen screen;
  if (!screen.opened()) {
    std::fprintf(stderr, "kestro-snap: cannot open the display\n");
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(static_cast<long>(request->seconds * 1000));
  std::optional<snap::Shot> shot;
  // The read before, for a steady shot; a first read has none and is never at rest.
  std::optional<snap::Picture> before;
  std::string lacking;
  for (;;) {
    if (shot && request->steady) before = shot->picture;
    shot = request->window ? screen.OfWindow(*request->window, why) : screen.Whole();
    if (!shot) {
      std::fprintf(stderr, "kestro-snap: %s\n", why.c_str());
      return 1;
    }
    lacking = Lacking(*shot, *expected, earlier, before);
    if (request->steady && !before) lacking += " (a picture at rest)";
    if (lacking.empty() || Clock::now() >= until) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!snap::WritePng(shot->picture, request->out)) {
    std::fprintf(stderr, "kestro-snap: cannot write %s\n", request->out.c_str());
    return 1;
  }
  if (!lacking.empty()) {
    std::fprintf(stderr, "kestro-snap: within %g s window %s never showed:%s; %s is what it showed last\n",
                 request->seconds, argv[2], lacking.c_str(), request->out.c_str());
    return 1;
  }
  return 0;
}
