# shellcheck shell=bash
# The client's journey under Wine from its login window, sourced by wine_e2e.sh once the
# installer has started the client, and by the Windows demo's tour: sign in with the demo
# account until the main panel and the drawer stand side by side; the announcement rises and is
# closed; 添加游戏 opens the catalogue in the drawer and puts 星环远征 onto my games; its tile
# chooses it; 加速设置 shows the super member nodes with the latencies that echoes to the node
# hosts measured; 一键加速 dials through the rasapi32 double to the success page, whose report
# reaches the reference service; 切换节点 dials another node; 停止加速 counts down 3, 2, 1 and
# hangs up. Every step waits for what the screen or a record shows.
# Uses wine_screen.sh; $record names the reference service's records, $dial the dial-up
# double's folder.

# The login window (400 x 260), painted: 登录 in its brand fill. A click gives the field X's
# focus before the keys.
login="Kestro联机加速器 3.0.1   "
wait_for 120 shows "$brand" "$login" "" "" 120 175 300 175 || fail "the client's login window was not painted"
shot client-login
click "$login" 190 71           # the account field
xdotool type --delay 30 demo@kestro.example
click "$login" 190 105          # the password field
xdotool type --delay 30 demo1234
shot client-login-filled
click "$login" 209 183          # 登录
# The main panel (360 x 560): its Night header band and Canvas body; the drawer (382 x 480)
# on its membership page, with 续费会员 in the brand fill, once it has slid out beside it.
wait_for 120 shows "$night" "" kestro.exe 360x560 200 5 || fail "the main panel did not show"
wait_for 60 shows "$canvas" "" kestro.exe 360x560 20 300 340 500 || fail "the main panel's page was not painted"
wait_for 60 shows "$brand" "" kestro.exe 382x480 50 200 || fail "the drawer's membership page did not show"
drawer_beside_panel() {  # the slide has ended once the drawer keeps its place beside the panel
  window_origin "" kestro.exe 360x560 || return 1
  local panel=$X
  window_origin "" kestro.exe 382x480 && (( X >= panel + 340 )) || return 1
  local before=$X
  sleep 0.3
  window_origin "" kestro.exe 382x480 && [[ "$X" == "$before" ]]
}
wait_for 60 drawer_beside_panel || fail "the drawer did not come to rest beside the main panel"
shot client-main-panel


panel_size=360x560 drawer_size=382x480
white='srgb(255,255,255)'

# Clicks at X Y of the client's window of size $1 (no title: the panel and the drawer have none).
click_sized() {
  window_origin "" kestro.exe "$1" || fail "no window of $1 to click"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.3
  xdotool mousemove 0 0
}

# The pixels of a rectangle of window $1 (size) at X Y W H, as a text of "R,G,B" lines.
region_pixels() {
  window_origin "" kestro.exe "$1" || return 1
  xwd -root -silent | convert xwd:- -crop "$4x$5+$((X + $2))+$((Y + $3))" +repage -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: (\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# True when the rectangle holds text: a pixel darker than 160 in every channel.
has_ink() {
  region_pixels "$@" | awk -F, '$1 < 160 && $2 < 160 && $3 < 160 { found = 1 } END { exit !found }'
}
# The width of the text in the rectangle (its dark pixels' horizontal extent), 0 for none.
ink_width() {
  region_pixels "$@" | awk -F, -v width="$4" '
    $1 < 160 && $2 < 160 && $3 < 160 { x = (NR - 1) % width; if (!seen || x < low) low = x; if (x > high) high = x; seen = 1 }
    END { print seen ? high - low + 1 : 0 }'
}
# True when the rectangle holds green text (the success page's node line): green well above red.
has_green() {
  region_pixels "$@" | awk -F, '$2 > $1 + 60 && $2 > $3 + 20 { found = 1 } END { exit !found }'
}
# A fingerprint of the rectangle, empty when it holds no blue text (the stopping page's label).
blue_label() {
  local pixels
  pixels="$(region_pixels "$@")" || return 0
  awk -F, '$3 > $1 + 80 { found = 1 } END { exit !found }' <<<"$pixels" && md5sum <<<"$pixels" | cut -c1-32
}

drawer_docked() {  # the drawer stands at the panel's left + 358, top + 40 and keeps its place
  window_origin "" kestro.exe "$panel_size" || return 1
  local px=$X py=$Y
  window_origin "" kestro.exe "$drawer_size" && (( X == px + 358 && Y == py + 40 ))
}
drawer_hidden() { ! window_origin "" kestro.exe "$drawer_size"; }

# The service's announcement (300 x 200) rises to 250 pixels above the screen's bottom, at its
# right, a few seconds after the first sign-in; its close button takes it away.
screen_height="$(xwininfo -root | awk '/^  Height:/ { print $2 }')"
screen_width="$(xwininfo -root | awk '/^  Width:/ { print $2 }')"
notice_risen() {
  window_origin "" kestro.exe 300x200 && (( Y == screen_height - 250 && X + 300 <= screen_width && X >= screen_width - 340 ))
}
wait_for 60 notice_risen || fail "the announcement did not rise at the screen's bottom right"
shot client-announcement
click_sized 300x200 284 16
notice_gone() { ! window_origin "" kestro.exe 300x200; }
wait_for 30 notice_gone || fail "the announcement's close button left it open"

# 添加游戏 (the ready page with no game yet): the drawer turns to the catalogue, whose first row
# names 星环远征 and 风暴竞技场 where the membership page had its 续费会员 fill.
click_sized "$panel_size" 180 322
wait_for 60 drawer_docked || fail "添加游戏 did not bring the drawer to the panel"
wait_for 60 shows "$white" "" kestro.exe "$drawer_size" 50 200 || fail "the drawer stayed on the membership page"
wait_for 60 has_ink "$drawer_size" 20 85 60 16 || fail "the catalogue's first row shows no game"
wait_for 60 has_ink "$drawer_size" 130 85 70 16 || fail "the catalogue's first row shows one game only"
shot client-game-catalogue
# 星环远征 onto my games: its tile takes the place of the empty box on the panel.
before="$(region_pixels "$panel_size" 20 60 320 110 | md5sum)"
click_sized "$drawer_size" 60 93
tile_added() { [[ "$(region_pixels "$panel_size" 20 60 320 110 | md5sum)" != "$before" ]]; }
wait_for 60 tile_added || fail "星环远征 did not reach my games"
wait_for 60 has_ink "$panel_size" 20 60 320 110 || fail "my games shows no tile"
shot client-my-games
# The tile chooses the game: the ready page with 一键加速 in the brand fill and 加速设置 below.
click_sized "$panel_size" 50 150
wait_for 60 shows "$brand" "" kestro.exe "$panel_size" 100 350 260 380 || fail "choosing the game showed no 一键加速"
wait_for 60 has_ink "$panel_size" 60 520 70 24 || fail "the ready page has no 加速设置"
shot client-game-chosen

# 加速设置: the drawer on the acceleration settings, where the super member list has a row per
# node of the game with its latency once its echoes came back: its loss column then reads "0%",
# not the "100%" of a node no echo reached (a text half as wide).
wait_for 60 drawer_hidden || wait_for 60 drawer_docked || fail "the drawer neither closed nor stayed docked"
click_sized "$panel_size" 95 532
wait_for 60 drawer_docked || fail "加速设置 did not bring the drawer out"
echoes_answered() {  # ROW: the row's latency shown and its loss column's text as narrow as "0%"
  has_ink "$drawer_size" 180 "$1" 50 14 || return 1
  local width
  width="$(ink_width "$drawer_size" 250 "$1" 60 14)"
  (( width > 0 && width < 22 ))
}
for row in 115 139 163; do
  wait_for 60 echoes_answered "$row" || fail "the super member list's row at $row shows no answered echoes"
done
shot client-speed-settings
click_sized "$panel_size" 95 532
wait_for 60 drawer_hidden || fail "a second 加速设置 did not slide the drawer back"

# 一键加速: the accelerating page (no brand fill where the button stood) while a node is chosen
# and dialed through the double, then the success page: its node line in green above 加速成功.
click_sized "$panel_size" 180 366
accelerating() { window_origin "" kestro.exe "$panel_size" && ! shows "$brand" "" kestro.exe "$panel_size" 100 350; }
wait_for 30 accelerating || fail "一键加速 showed no accelerating page"
shot client-accelerating
connected() { grep -qs '^state 8192$' "$dial"/connections/*; }
wait_for 120 connected || fail "no dial through the rasapi32 double connected"
wait_for 60 has_green "$panel_size" 60 290 240 20 || fail "the run did not reach the success page"
wait_for 30 shows "$brand" "" kestro.exe "$panel_size" 100 350 260 380 || fail "the success page has no 加速成功"
shot client-accelerated
dialed="$(cd "$dial" && ls -- *.log | sed 's/\.log$//')"
[[ $(wc -w <<<"$dialed") -eq 1 ]] || fail "one node should be dialed, the double logged: $dialed"
grep -q "user=demo@kestro.example password=yes" "$dial/$dialed.log" || fail "the dial named no account: $(cat "$dial/$dialed.log")"
report_arrived() { grep '"kind":"report"' "$record" | grep -q "\"ip\":\"$dialed\""; }
wait_for 60 report_arrived || fail "no report naming $dialed reached the service"
report="$(grep '"kind":"report"' "$record")"
for field in '"u":"demo@kestro.example"' '"gid":"1001"' '"lm:":"ipsec"'; do
  grep -qF "$field" <<<"$report" || fail "the report lacks $field: $report"
done

# 切换节点: the run dials another node of the list, which the double logs and a second report
# names, and the success page shows again.
click_sized "$panel_size" 95 532
two_reports() { [[ $(grep -c '"kind":"report"' "$record") -ge 2 ]]; }
wait_for 120 two_reports || fail "切换节点 made no second report"
next="$(grep '"kind":"report"' "$record" | tail -1 | sed -n 's/.*"ip":"\([0-9.]*\)".*/\1/p')"
[[ -n "$next" && "$next" != "$dialed" ]] || fail "切换节点 dialed \"$next\" after $dialed"
[[ -s "$dial/$next.log" ]] || fail "the double logged no dial of $next"
wait_for 60 has_green "$panel_size" 60 290 240 20 || fail "the success page did not show again after 切换节点"
wait_for 30 shows "$brand" "" kestro.exe "$panel_size" 100 350 260 380 || fail "no 加速成功 after 切换节点"
shot client-node-changed

# 停止加速 (the same button): the stopping page's label counts down, three labels a second
# apart, each seen no sooner than its step after the click; then the ready page, and the
# double's connection is hung up. A label counts once it shows the same on two reads in a row
# (a repaint caught half way is no label).
clicked=$(date +%s%N)
click_sized "$panel_size" 180 366
labels=() seen_at=() last="" candidate="" candidate_at=0
ready_again() { shows "$brand" "" kestro.exe "$panel_size" 100 350 260 380 && ! has_green "$panel_size" 60 290 240 20; }
for _ in $(seq 200); do
  now=$((($(date +%s%N) - clicked) / 1000000))
  label="$(blue_label "$panel_size" 30 318 300 34)"
  if [[ -n "$label" && "$label" == "$candidate" && "$label" != "$last" ]]; then
    last="$label"
    labels+=("$label")
    seen_at+=("$candidate_at")
    shot "client-stopping-${#labels[@]}"
  elif [[ "$label" != "$candidate" ]]; then
    candidate="$label" candidate_at=$now
  fi
  [[ ${#labels[@]} -ge 3 ]] && ready_again && break
  sleep 0.1
done
(( ${#labels[@]} == 3 )) || fail "the countdown showed ${#labels[@]} distinct labels, not 3"
(( seen_at[1] >= 900 && seen_at[2] >= 1900 )) || fail "the countdown's steps came too soon: ${seen_at[*]} ms"
echo "the countdown's labels came ${seen_at[*]} ms after 停止加速; the run dialed $dialed, then $next"
wait_for 60 ready_again || fail "the stop did not end on the ready page"
hung_up() { ! grep -qs '^gone-at 0$' "$dial"/connections/*; }
wait_for 60 hung_up || fail "the stop left the double's connection up"
shot client-stopped
