# The demo's scripted tour on an X server of its own, sourced by tools/run.sh after the
# world is up (tools/demo/world.sh): starts Xvfb and a stand-in notification area, starts the
# client, signs in with the demo account by pointer and keyboard as a person would, and saves
# a screenshot of every window it passes into the shots folder, printing each path.
#   tour_run BUILD CLIENT SHOTS

tour_account="demo@kestro.example"
tour_password="demo1234"
# The login window's exact title; the main panel and the drawer have none and are told apart
# by their size.
tour_login_title='^Kestro联机加速器 3\.0\.1   $'
# Where the stand-in notification area docks the first icon (its strip starts at 600,10).
tour_tray_x=607
tour_tray_y=17

tour_shots=""
tour_snap_tool=""
tour_count=0

tour_fail() {
  echo "tour: $*" >&2
  exit 1
}

# Polls `$@` every 0.1 s for up to $tour_patience tenths of a second (default 300).
tour_wait() {
  local limit="${tour_patience:-300}"
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Saves window $2 (or the whole screen when $2 is empty) as NN-$1.png and prints its path.
tour_snap() {
  tour_count=$((tour_count + 1))
  local file
  file="$(printf '%s/%02d-%s.png' "$tour_shots" "$tour_count" "$1")"
  if [[ -n "${2:-}" ]]; then
    "$tour_snap_tool" "$file" "$2"
  else
    "$tour_snap_tool" "$file"
  fi
  echo "  $file"
}

# The client's visible top-level windows, one "ID X Y WIDTH HEIGHT" a line.
tour_windows() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$world_client" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $X $Y $WIDTH $HEIGHT"
  done
}

# The visible window of the client whose size is within 24 pixels of $1 x $2 (the skin's
# size; the shadow may add a margin); prints "ID X Y WIDTH HEIGHT".
tour_window_sized() {
  tour_windows | awk -v w="$1" -v h="$2" '
    { dw = $4 - w; dh = $5 - h; if (dw >= 0 && dw <= 24 && dh >= 0 && dh <= 24) { print; exit } }' | grep .
}

tour_login_window() { xdotool search --onlyvisible --name "$tour_login_title" 2>/dev/null | head -1 | grep .; }
tour_login_hidden() { ! tour_login_window >/dev/null; }

# True once the client has ended (a child that ended stays as a zombie until it is waited for).
tour_client_ended() { [[ ! -e /proc/$world_client ]] || grep -q '^[0-9]* (.*) Z' "/proc/$world_client/stat"; }

# Clicks at $2,$3 inside the window whose geometry line is $1.
tour_click_in() {
  local id x y w h
  read -r id x y w h <<<"$1"
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# The game library: the panel's 添加游戏 opens the catalogue in the drawer, two hot games are
# added (they show on my games), and the first tile is chosen (page 0 shows it).
tour_game_library() {
  local panel="$1" drawer
  tour_click_in "$panel" 180 322
  sleep 1.5
  drawer="$(tour_window_sized 382 480)" || tour_fail "the add-game page did not slide out"
  tour_snap game-catalogue
  # The first row of the catalogue's list: three 80 px names, 110 px apart.
  tour_click_in "$drawer" 60 93
  sleep 0.5
  tour_click_in "$drawer" 170 93
  sleep 0.5
  # The pointer over the first tile shows its highlight and delete button.
  local id x y w h
  read -r id x y w h <<<"$panel"
  xdotool mousemove $((x + 50)) $((y + 150))
  sleep 0.5
  tour_snap my-games
  tour_click_in "$panel" 50 150
  sleep 1
  tour_snap game-chosen "${panel%% *}"
}

# Sleeps until the moment $1 (nanoseconds since the epoch, as `date +%s%N`), if still ahead.
tour_sleep_until() {
  local left=$(($1 - $(date +%s%N)))
  ((left > 0)) && sleep "$((left / 1000000000)).$(printf '%09d' $((left % 1000000000)))"
  return 0
}

# The pointer rests beside every window, so that no button shows its hover image.
tour_rest_pointer() { xdotool mousemove 1270 790; }

# `ip` in the client's namespace.
tour_ip() { ip -n "$(cat "$world_state/namespace")" "$@"; }
tour_tunnel_routed() { tour_ip -4 route show proto 75 | grep -q 'dev ipsec0'; }
tour_tunnel_gone() { [[ -z "$(tour_ip -4 route show proto 75)" ]] && ! tour_ip link show ipsec0 >/dev/null 2>&1; }

# 加速设置: the drawer comes out on the acceleration settings, where the node lists fill with
# the latencies that echoes to the world's node hosts measure; a second click slides it back.
tour_speed_settings() {
  local panel="$1" drawer
  tour_click_in "$panel" 95 532
  tour_rest_pointer
  # The lists show their loading animation while the echoes are out.
  sleep 3
  drawer="$(tour_window_sized 382 480)" || tour_fail "加速设置 did not bring the drawer out"
  tour_snap speed-settings "${drawer%% *}"
  tour_snap speed-settings-beside-panel
  tour_click_in "$panel" 95 532
  tour_rest_pointer
  sleep 1.5
}

# 一键加速 with the chosen game: the accelerating page while a node is chosen and dialed, the
# success page once the game's routes go through the tunnel; then 停止加速 (the same spot)
# and its countdown, until no route of ours is left.
tour_acceleration() {
  local panel="$1"
  tour_click_in "$panel" 180 366
  tour_rest_pointer
  sleep 0.3
  tour_snap accelerating "${panel%% *}"
  tour_wait tour_tunnel_routed || tour_fail "the acceleration did not route the game through ipsec0"
  sleep 1
  tour_snap accelerated "${panel%% *}"
  echo "  routes of the acceleration: $(tour_ip -4 route show proto 75 | tr '\n' ';')"
  tour_click_in "$panel" 180 366
  local clicked step
  clicked="$(date +%s%N)"
  tour_rest_pointer
  # A step stands for a second: each shot is taken 0.4 s into its step, whatever the shots
  # before it took.
  for step in 3 2 1; do
    tour_sleep_until $((clicked + (3 - step) * 1000000000 + 400000000))
    tour_snap "stopping-$step" "${panel%% *}"
  done
  tour_wait tour_tunnel_gone || tour_fail "the tunnel or a route of ours outlived the stop"
  sleep 0.5
  tour_snap stopped "${panel%% *}"
}

tour_run() {
  local build="$1" client="$2"
  tour_shots="$3"
  tour_snap_tool="$build/tools/kestro-snap"
  local program
  for program in Xvfb xdotool; do
    command -v "$program" >/dev/null || tour_fail "$program is missing (tools/install-deps.sh installs it)"
  done

  local n
  for ((n = 90; n < 600; n++)); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
  done
  Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  world_keep $!
  export DISPLAY=":$n"
  tour_wait test -e "/tmp/.X11-unix/X$n" || tour_fail "Xvfb did not start on :$n"
  "$build/tests/ui_gtk_tray_host" "$world_state/tray.txt" 2>/dev/null &
  world_keep $!
  tour_wait grep -q ready "$world_state/tray.txt" 2>/dev/null || tour_fail "the stand-in notification area did not start"

  rm -rf "$tour_shots"
  mkdir -p "$tour_shots"
  echo "The tour signs in as $tour_account on display :$n; screenshots:"
  KESTRO_UI=gtk world_start_client "$client" >"$tour_shots/client.log" 2>&1

  local login
  tour_wait tour_login_window >/dev/null || tour_fail "no login window titled \"Kestro联机加速器 3.0.1   \" appeared"
  login="$(tour_login_window)"
  eval "$(xdotool getwindowgeometry --shell "$login")"
  local loginGeometry="$login $X $Y $WIDTH $HEIGHT"
  # The form is usable once the update check has finished.
  sleep 1
  tour_snap login "$login"

  # Account field, password field, then the sign-in button (the skin's positions).
  tour_click_in "$loginGeometry" 200 72
  xdotool type --delay 40 "$tour_account"
  tour_click_in "$loginGeometry" 210 106
  xdotool type --delay 40 "$tour_password"
  tour_snap login-filled "$login"
  tour_click_in "$loginGeometry" 210 184

  tour_wait tour_login_hidden || tour_fail "the login window stayed after signing in"
  local panel drawer
  tour_wait tour_window_sized 360 560 >/dev/null || tour_fail "no main panel (360 x 560) appeared after signing in"
  panel="$(tour_window_sized 360 560)"
  tour_snap main-panel "${panel%% *}"
  # The drawer slides out on the membership page about half a second after the panel.
  tour_wait tour_window_sized 382 480 >/dev/null || tour_fail "the drawer (382 x 480) did not slide out"
  sleep 1
  drawer="$(tour_window_sized 382 480)"
  tour_snap drawer "${drawer%% *}"
  tour_snap panel-and-drawer

  tour_game_library "$panel"
  tour_speed_settings "$panel"
  tour_acceleration "$panel"

  # The notification-area icon's menu, from a right click on the icon.
  xdotool mousemove "$tour_tray_x" "$tour_tray_y" click 3
  sleep 1
  tour_snap tray-menu

  # 退出, the menu's last item: the client ends and run.sh takes the world down.
  local menu
  menu="$(tour_window_sized 108 104)" || tour_fail "the notification-area menu did not open"
  tour_snap tray-menu-window "${menu%% *}"
  tour_click_in "$menu" 54 84
  local status=0
  tour_patience=100 tour_wait tour_client_ended || tour_fail "the client did not end on 退出"
  wait "$world_client" || status=$?
  world_client=""
  echo "The client ended with status $status; what it printed is in $tour_shots/client.log."
  return "$status"
}
