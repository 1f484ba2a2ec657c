# The demo's scripted tour on an X server of its own, sourced by tools/run.sh after the
# world is up and the client installed in it (tools/demo/world.sh): starts Xvfb and a stand-in
# notification area, starts the client, signs in with the demo account by pointer and keyboard
# as a person would, and saves a screenshot of every window it passes into the shots folder,
# printing each path.
#   tour_run BUILD CLIENT SHOTS
# Each step waits for what the screen shows, never for a fixed time: a window's shot is taken
# by kestro-snap once the window shows the step's spots as the client's skin paints them (the
# page, the chosen game, a list with rows), and the tour fails with that shot's path when it
# does not come.

tour_account="demo@kestro.example"
tour_password="demo1234"
# The game the tour accelerates. Of the fixtures' games it is one whose super member nodes
# (the demo account's list) are not all full: 星环远征's nodes 1, 3 and 5 carry 35 %, 18 % and
# 47 % (testing/fixtures/load.xml), while 风暴竞技场's only one, 9, is full.
tour_game="星环远征"
# The login window's exact title; the main panel and the drawer have none and are found by
# their size, then told apart by what they show.
tour_login_title='^Kestro联机加速器 3\.0\.1   $'
# Where the stand-in notification area docks the first icon (its strip starts at 600,10).
tour_tray_x=607
tour_tray_y=17
# The drawer docks at the panel's left + 358, top + 40.
tour_dock_x=358
tour_dock_y=40

tour_shots=""
tour_snap_tool=""
tour_skin=""
tour_count=0

tour_fail() {
  echo "tour: $*" >&2
  if [[ -n "$world_client" ]] && tour_client_ended; then
    echo "tour: the client has ended; what it printed is in $tour_shots/client.log" >&2
  fi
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

# Saves NN-$1.png and prints its path: the whole screen when $2 is empty, else window $2 once
# it shows what the rest of the arguments (kestro-snap's: --skin, --page, spots, …) ask; fails
# the tour with the shot's path when it does not.
tour_snap() {
  local name="$1" shown=()
  [[ -n "${2:-}" ]] && shown=("$2")
  shift 2 || shift $#
  tour_count=$((tour_count + 1))
  local file
  file="$(printf '%s/%02d-%s.png' "$tour_shots" "$tour_count" "$name")"
  local status=0
  "$tour_snap_tool" "$file" "${shown[@]}" "$@" || status=$?
  case $status in
    0) ;;
    1) tour_fail "\"$name\" did not come: $file shows what the screen showed last" ;;
    *) tour_fail "kestro-snap cannot tell whether \"$name\" came (see above)" ;;
  esac
  echo "  $file"
}

# A shot of window $2 named $1 once it shows page $3 of the panel's skin with the spots after it.
tour_snap_panel() { tour_snap "$1" "$2" --skin "$tour_skin/MainWnd.xml" --page "$3" "${@:4}"; }
tour_snap_drawer() { tour_snap "$1" "$2" --skin "$tour_skin/SlideWnd.xml" --page "$3" "${@:4}"; }

# A picture of window $2 into the file $1 that no step names, for a later one to differ from:
# taken once the window differs from the earlier picture $3 (unless empty) and shows what the
# rest of the arguments (kestro-snap's) ask.
tour_picture() {
  local file="$1" window="$2" changed=()
  [[ -n "${3:-}" ]] && changed=(--changed-from "$3")
  shift 3 || shift $#
  "$tour_snap_tool" "$file" "$window" "${changed[@]}" "$@" ||
    tour_fail "window $window did not come to show what the tour expects: $file shows what it showed last"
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
tour_panel_window() { tour_window_sized 360 560; }
tour_drawer_window() { tour_window_sized 382 480; }
tour_drawer_hidden() { ! tour_drawer_window >/dev/null; }

# The drawer once it stands docked to the panel (its slide has ended there); prints its line.
tour_docked_drawer() {
  local panel drawer
  panel="$(tour_panel_window)" && drawer="$(tour_drawer_window)" || return 1
  local px py dx dy
  read -r _ px py _ <<<"$panel"
  read -r _ dx dy _ <<<"$drawer"
  ((dx == px + tour_dock_x && dy == py + tour_dock_y)) && echo "$drawer"
}

tour_login_window() { xdotool search --onlyvisible --name "$tour_login_title" 2>/dev/null | head -1 | grep .; }
tour_login_hidden() { ! tour_login_window >/dev/null; }

# True once the client has ended (a child that ended stays as a zombie until it is waited for).
tour_client_ended() { [[ ! -e /proc/$world_client ]] || grep -q '^[0-9]* (.*) Z' "/proc/$world_client/stat"; }

# Clicks at $2,$3 inside the window whose geometry line is $1.
tour_click_in() {
  local x y
  read -r _ x y _ <<<"$1"
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# The pointer rests beside every window, so that no button shows its hover image.
tour_rest_pointer() { xdotool mousemove 1270 790; }

# The game library: the panel's 添加游戏 opens the catalogue in the drawer; two hot games go
# onto my games, the tour's own last, so that it is the newest and my games shows it first;
# that first tile is chosen, and the ready page must name it.
tour_game_library() {
  local panel="$1" drawer
  tour_click_in "$panel" 180 322
  tour_rest_pointer
  tour_wait tour_docked_drawer >/dev/null || tour_fail "the drawer did not stand docked to the panel"
  drawer="$(tour_docked_drawer)"
  tour_snap_drawer game-catalogue "${drawer%% *}" 0 推荐游戏 addgame:row
  # The catalogue's first row holds the fixtures' first games, three 80 px names 110 px apart:
  # 星环远征, then 风暴竞技场. Each addition shows on the panel's my games, which the pointer
  # never crosses: the panel's picture changes only with it.
  local before="$tour_shots/panel-before-adding.png" added="$tour_shots/panel-after-adding.png"
  local myGames=(--skin "$tour_skin/MainWnd.xml" --page 1 addlist:rows)
  tour_picture "$before" "${panel%% *}" ""
  tour_click_in "$drawer" 170 93
  tour_picture "$added" "${panel%% *}" "$before" "${myGames[@]}"
  tour_click_in "$drawer" 60 93
  tour_picture "$before" "${panel%% *}" "$added" "${myGames[@]}"
  # The pointer over the first tile shows its highlight and delete button, fading in: the shot
  # waits for them to come to rest.
  local x y
  read -r _ x y _ <<<"$panel"
  xdotool mousemove $((x + 50)) $((y + 150))
  tour_snap_panel my-games "${panel%% *}" 1 addlist:rows --changed-from "$before" --steady
  tour_click_in "$panel" 50 150
  tour_rest_pointer
  tour_snap_panel game-chosen "${panel%% *}" 0 "speedgame=$tour_game" Beginspeed
  rm -f "$before" "$added"
}

# `ip` in the client's namespace.
tour_ip() { ip -n "$(cat "$world_state/namespace")" "$@"; }
tour_tunnel_routed() { tour_ip -4 route show proto 75 | grep -q 'dev ipsec0'; }
tour_tunnel_gone() { [[ -z "$(tour_ip -4 route show proto 75)" ]] && ! tour_ip link show ipsec0 >/dev/null 2>&1; }

# 加速设置: the drawer comes out on the acceleration settings, where the super member list
# fills with the nodes' latencies that echoes to the world's node hosts measure; a second
# click slides it back.
tour_speed_settings() {
  local panel="$1" drawer
  tour_click_in "$panel" 95 532
  tour_rest_pointer
  tour_wait tour_docked_drawer >/dev/null || tour_fail "加速设置 did not bring the drawer out"
  drawer="$(tour_docked_drawer)"
  tour_snap_drawer speed-settings "${drawer%% *}" 2 vipnod1 VIPlist1:row
  tour_snap speed-settings-beside-panel
  tour_click_in "$panel" 95 532
  tour_rest_pointer
  tour_wait tour_drawer_hidden || tour_fail "a second 加速设置 did not slide the drawer back"
}

# 一键加速 with the chosen game: the accelerating page while a node is chosen and dialed, the
# success page once the game's routes go through the tunnel; then 停止加速 (the same spot) and
# its countdown, each step's label as it comes, until no route of ours is left.
tour_acceleration() {
  local panel="$1" window="${1%% *}"
  tour_click_in "$panel" 180 366
  tour_rest_pointer
  tour_snap_panel accelerating "$window" 2 "speedgame1=$tour_game" back1
  tour_wait tour_tunnel_routed || tour_fail "the acceleration did not route the game through ipsec0"
  tour_snap_panel accelerated "$window" 3 "speedgame3=$tour_game" Stopspeed
  echo "  routes of the acceleration: $(tour_ip -4 route show proto 75 | tr '\n' ';')"
  tour_click_in "$panel" 180 366
  tour_rest_pointer
  # A step stands for a second: each shot is taken as its label shows.
  local step
  for step in 3 2 1; do
    tour_snap_panel "stopping-$step" "$window" 6 "stoping=正在停止加速 $step ...." --within 5
  done
  tour_wait tour_tunnel_gone || tour_fail "the tunnel or a route of ours outlived the stop"
  tour_snap_panel stopped "$window" 0 "speedgame=$tour_game" Beginspeed
}

tour_run() {
  local build="$1" client="$2"
  tour_shots="$3"
  tour_snap_tool="$build/tools/kestro-snap"
  tour_skin="$(dirname "$client")/Skin"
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
  # The form is usable once the update check has finished: 登录 is drawn enabled.
  tour_snap login "$login" --skin "$tour_skin/LoginWnd.xml" --page 0 login

  # Account field, password field, then the sign-in button (the skin's positions).
  tour_click_in "$loginGeometry" 200 72
  xdotool type --delay 40 "$tour_account"
  tour_click_in "$loginGeometry" 210 106
  xdotool type --delay 40 "$tour_password"
  tour_snap login-filled "$login" --skin "$tour_skin/LoginWnd.xml" --page 0 "accountedit=$tour_account"
  tour_click_in "$loginGeometry" 210 184
  tour_rest_pointer

  tour_wait tour_login_hidden || tour_fail "the login window stayed after signing in"
  local panel drawer
  tour_wait tour_panel_window >/dev/null || tour_fail "no main panel (360 x 560) appeared after signing in"
  panel="$(tour_panel_window)"
  # The ready page with no game chosen yet, and the account signed in.
  tour_snap_panel main-panel "${panel%% *}" 0 "username=$tour_account" setgame
  # The drawer slides out on the membership page about half a second after the panel.
  tour_wait tour_docked_drawer >/dev/null || tour_fail "the drawer (382 x 480) did not slide out to the panel"
  drawer="$(tour_docked_drawer)"
  tour_snap_drawer drawer "${drawer%% *}" 1 "用户名=$tour_account" 等级=超级会员
  tour_snap panel-and-drawer

  tour_game_library "$panel"
  tour_speed_settings "$panel"
  tour_acceleration "$panel"

  # The notification-area icon's menu, from a right click on the icon.
  xdotool mousemove "$tour_tray_x" "$tour_tray_y" click 3
  local menu
  tour_wait tour_window_sized 108 104 >/dev/null || tour_fail "the notification-area menu did not open"
  menu="$(tour_window_sized 108 104)"
  tour_snap tray-menu-window "${menu%% *}" --skin "$tour_skin/Menu_Tray.xml" 打开主面板 退出
  tour_snap tray-menu

  # 退出, the menu's last item: the client ends and run.sh takes the world down.
  tour_click_in "$menu" 54 84
  local status=0
  tour_patience=100 tour_wait tour_client_ended || tour_fail "the client did not end on 退出"
  wait "$world_client" || status=$?
  world_client=""
  echo "The client ended with status $status; what it printed is in $tour_shots/client.log."
  return "$status"
}
