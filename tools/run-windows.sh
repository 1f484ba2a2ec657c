#!/usr/bin/env bash
# Runs the Windows client under Wine in the demo world (tools/run.sh --windows): installs what
# is missing, builds the Linux tree (the world, the reference service) and the Windows one,
# makes the demo world, copies build-windows/Kestro/ into the world's folder with a Wine prefix
# of the world's own beside it, and starts Kestro.exe there inside the client's namespace, with
# the prefix's wineserver started in that namespace too, so that the client reaches the
# world's service and node hosts and nothing else.
#   tools/run-windows.sh   on your display; without one ($DISPLAY unset), on an X server of its
#                          own, where a scripted tour signs in with the demo account, chooses a
#                          game, accelerates and stops it, saving screenshots into
#                          demo-shots-windows/
# Wine has no dial-up service: the client dials through the test double of rasapi32
# (build-windows/tests/rasapi32.dll, put beside the client), which connects to every node
# without a real tunnel; Wine's IP Helper takes the game's routes and forgets them.
# Ctrl-C ends the demo and takes the whole world down. Needs root: started as a user, it asks
# sudo.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

if [[ $(id -u) -ne 0 ]]; then
  export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
  exec sudo --preserve-env=DISPLAY,XAUTHORITY "$0" "$@"
fi

"$top/tools/install-deps.sh" --windows
build="$top/build" windows="$top/build-windows"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" -G Ninja
cmake --build "$build"
[[ -f "$windows/CMakeCache.txt" ]] || cmake -S "$top" -B "$windows" -G Ninja -DKESTRO_BENCHMARKS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-w64-i686.cmake"
cmake --build "$windows"
for built in "$windows/Kestro/Kestro.exe" "$windows/tests/rasapi32.dll"; do
  [[ -f "$built" ]] || { echo "run-windows.sh: $built was not built" >&2; exit 1; }
done

# shellcheck source=tools/demo/world.sh
source "$top/tools/demo/world.sh"
state="$(mktemp -d /tmp/kestro-demo-windows.XXXXXX)"
trap 'world_down' EXIT
trap 'exit 130' INT TERM HUP
world_up "$build" "$state"
world_install "$windows/Kestro"
start_client() {
  world_start_client "$top/tools/demo/wine-client.sh" "$world_state/wine-prefix" "$windows/tests/rasapi32.dll" \
    "$top/testing/fixtures" "$world_state/dial" "$world_installation/Kestro.exe"
}

if [[ -n "${DISPLAY:-}" ]]; then
  echo "The Windows client starts under Wine on your display (its prefix is made first, which"
  echo "takes a minute). Sign in with demo@kestro.example / demo1234. Ctrl-C here ends the demo."
  start_client
  status=0
  wait "$world_client" || status=$?
  world_client=""
  exit "$status"
fi

# shellcheck source=tools/demo/tour-windows.sh
source "$top/tools/demo/tour-windows.sh"
tour_windows_run "$top/demo-shots-windows"
