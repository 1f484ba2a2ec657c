# shellcheck shell=bash
# What the Windows end-to-end run and the Windows demo's tour share, sourced: the test double
# of the dial-up service, waiting for a state, finding a window of Wine's on the X display,
# reading its pixels, clicking, saving the screen into $shots.

# Wine's dial-up calls are stubs: the client dials through the test double of rasapi32.
# doubles_environment FIXTURES DIAL_FOLDER: the environment the double reads (Wine takes a DLL
# beside the program first, its own where there is none) and a connect script for every node's
# server address in DIAL_FOLDER: the states a real dial passes, then the connection.
# The IP Helper double stays out: Wine's ICMP.DLL passes echoes to iphlpapi, whose double has
# none, and the node lists would fill with "NoPing". Wine's own IP Helper takes the game's
# routes and forgets them (the engine's route path under Wine is tested against the double).
doubles_environment() {
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}rasapi32=n,b"
  export KESTRO_DIAL_SCRIPTS="Z:${2//\//\\}"
  mkdir -p "$2"
  local server state
  for server in $(sed -n 's:.*<serverip>\(.*\)</serverip>.*:\1:p' "$1/nodes.xml"); do
    for state in 0 1 2 3 4 5 14 18 24; do echo "state $state 200"; done >"$2/$server.script"
    echo "connected WAN 198.19.0.2 200" >>"$2/$server.script"
  done
}
# doubles_beside FOLDER RASAPI32_DOUBLE: the double beside the client in FOLDER.
doubles_beside() { cp "$2" "$1/"; }

wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A window of a program of this display: the shown one titled $1, or, for a title of "", the
# shown one of the program $2 ("kestro.exe") with the size $3 (WxH). Sets X Y WIDTH HEIGHT.
window_origin() {
  local id=""
  if [[ -n "$1" ]]; then
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)"
  else
    local candidate
    for candidate in $(xwininfo -root -tree | grep -F "(\"$2\" " | grep -F " $3+" | awk '{print $1}'); do
      xwininfo -id "$candidate" | grep -q 'IsViewable' && id="$candidate" && break
    done
  fi
  [[ -n "$id" ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
}
window_sized() {  # window_sized TITLE WIDTH HEIGHT: true once the window has that size
  window_origin "$1" && [[ "$WIDTH" == "$2" && "$HEIGHT" == "$3" ]]
}
# shows COLOUR TITLE PROGRAM SIZE X Y...: true once every spot (window pixels) shows COLOUR.
shows() {
  local colour="$1" title="$2" program="$3" size="$4" format=""
  shift 4
  window_origin "$title" "$program" "$size" || return 1
  while (( $# >= 2 )); do
    format+="%[pixel:p{$((X + $1)),$((Y + $2))}] "
    shift 2
  done
  local seen
  seen="$(xwd -root -silent | convert xwd:- -format "$format" info:)" && [[ -n "$seen" ]] || return 1
  [[ -z "$(tr ' ' '\n' <<<"$seen" | grep -v -x -F -e "$colour" -e '')" ]]
}
click() {  # click TITLE X Y (window pixels)
  window_origin "$1"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.3
}
shot() { xwd -root -silent | convert xwd:- "$shots/$1.png"; }
fail() {
  echo "$1"
  shot failure
  echo "the screen is in $shots/failure.png"
  exit 1
}

# The skin's colours: the brand fill of buttons, the panel's header band and page body.
brand='srgb(37,99,235)' night='srgb(20,33,61)' canvas='srgb(245,247,250)'
