# shellcheck shell=bash
# The Windows demo's scripted tour on an X server of its own, sourced by tools/run-windows.sh
# after the world is up and the client copied into it: starts Xvfb and the client under Wine,
# takes the client's journey of the Windows end-to-end run (client/e2e/windows/
# wine_client_steps.sh: sign-in, catalogue, node latencies, acceleration through the dial-up
# double, 切换节点, the stop's countdown), then ends the client with 退出 in its
# notification-area menu, saving a numbered screenshot of the screen at every step into the
# shots folder and printing each path. Each step waits for what the screen or a record shows;
# the tour fails with the screen's last picture when one does not come.
#   tour_windows_run SHOTS

tour_windows_run() {
  shots="$1"
  local program
  for program in Xvfb xdotool xwd xwininfo convert; do
    command -v "$program" >/dev/null || { echo "tour: $program is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
  done
  # shellcheck source=client/e2e/windows/wine_screen.sh
  source "$top/client/e2e/windows/wine_screen.sh"
  local count=0
  # Numbered like the Linux tour's shots, each path printed.
  shot() {
    count=$((count + 1))
    local file
    file="$(printf '%s/%02d-%s.png' "$shots" "$count" "$1")"
    xwd -root -silent | convert xwd:- "$file"
    echo "  $file"
  }

  local n
  for ((n = 90; n < 600; n++)); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
  done
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  world_keep $!
  export DISPLAY=":$n"
  wait_for 30 test -e "/tmp/.X11-unix/X$n" || { echo "tour: Xvfb did not start on :$n" >&2; exit 1; }

  rm -rf "$shots"
  mkdir -p "$shots"
  echo "The tour makes the client's Wine prefix, then signs in as demo@kestro.example on display :$n; screenshots:"
  start_client >"$shots/client.log" 2>&1
  record="$world_state/reports.jsonl" dial="$world_state/dial"
  # shellcheck source=client/e2e/windows/wine_client_steps.sh
  source "$top/client/e2e/windows/wine_client_steps.sh"

  # The notification-area icon (the first in Wine's own tray window) opens the client's menu
  # on a right click; 退出, its last item, ends the client.
  local tray
  tray="$(xdotool search --onlyvisible --name '^Wine System Tray$' 2>/dev/null | head -1)"
  [[ -n "$tray" ]] || fail "Wine's tray window did not show"
  eval "$(xdotool getwindowgeometry --shell "$tray")"
  xdotool mousemove $((X + 10)) $((Y + 10)) click 3
  wait_for 30 window_origin "" kestro.exe 108x104 || fail "the notification-area menu did not open"
  shot tray-menu
  click_sized 108x104 54 84
  client_ended() { [[ ! -e /proc/$world_client ]] || grep -q '^[0-9]* (.*) Z' "/proc/$world_client/stat"; }
  wait_for 30 client_ended || fail "the client did not end on 退出"
  local status=0
  wait "$world_client" || status=$?
  world_client=""
  echo "The client ended with status $status; the world goes down."
  return "$status"
}
