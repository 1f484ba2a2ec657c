# shellcheck shell=bash
# The Windows demo's scripted tour on an X server of its own, sourced by tools/run-windows.sh
# after the world is up and the client copied into it: starts Xvfb and the client under Wine,
# then takes the client's journey of the Windows end-to-end run (client/e2e/windows/
# wine_client_steps.sh: sign-in, catalogue, node latencies, acceleration through the dial-up
# double, the stop's countdown), saving a numbered screenshot of the screen at every step into
# the shots folder and printing each path. Each step waits for what the screen or a record
# shows; the tour fails with the screen's last picture when one does not come.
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
  echo "The tour has ended: the client, its wineserver and the world go down."
}
