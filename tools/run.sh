#!/usr/bin/env bash
# Runs the client in the demo world: installs what is missing, builds, makes the world's
# network namespaces (the client's, with the reference service on its loopback; a router
# with node hosts answering the nodes' probe addresses; the VPN node with game servers
# behind it), installs the client into the world's folder (a copy of build/Kestro/, so no
# settings or history of an earlier run or of the tests come along) and starts it there inside
# the client's namespace.
#   tools/run.sh   on your display; without one ($DISPLAY and $WAYLAND_DISPLAY unset), on an
#                  X server of its own, where a scripted tour signs in with the demo account
#                  and saves screenshots into demo-shots/
# Every address the client can reach lies inside the world; nothing it sends leaves the
# machine. Ctrl-C, or 退出 in the notification-area menu, takes the whole world down.
#   tools/run.sh --windows   the Windows client under Wine in the same world (tools/run-windows.sh)
# Needs root for the namespaces: started as a user, it asks sudo.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
[[ "${1:-}" == "--windows" ]] && exec "$top/tools/run-windows.sh" "${@:2}"

if [[ $(id -u) -ne 0 ]]; then
  # The client runs as root on the user's display: it needs the display's credentials.
  export XAUTHORITY="${XAUTHORITY:-$HOME/.Xauthority}"
  exec sudo --preserve-env=DISPLAY,WAYLAND_DISPLAY,XAUTHORITY,XDG_RUNTIME_DIR "$0" "$@"
fi

"$top/tools/install-deps.sh"
build="$top/build"
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$top" -B "$build" -G Ninja
cmake --build "$build"

# shellcheck source=tools/demo/world.sh
source "$top/tools/demo/world.sh"
if [[ ! -x "$build/Kestro/Kestro" ]]; then
  echo "run.sh: $build/Kestro/Kestro was not built" >&2
  exit 1
fi

state="$(mktemp -d /tmp/kestro-demo.XXXXXX)"
trap 'world_down' EXIT
trap 'exit 130' INT TERM HUP
world_up "$build" "$state"
world_install "$build/Kestro"
client="$world_installation/Kestro"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo "The client starts on your display. Sign in with demo@kestro.example / demo1234."
  echo "Ctrl-C here, or 退出 in its notification-area menu, ends the demo."
  world_start_client "$client" >/dev/null
  status=0
  wait "$world_client" || status=$?
  world_client=""
  exit "$status"
fi

# shellcheck source=tools/demo/tour.sh
source "$top/tools/demo/tour.sh"
tour_run "$build" "$client" "$top/demo-shots"
