#!/usr/bin/env bash
# The Windows programs end to end under Wine, on an Xvfb of the test's own, in a Wine prefix of
# the test's own inside a network namespace of its own (the Linux build's kestro-wine-netns),
# with the reference service on that namespace's loopback: install with KestroSetup.exe and
# check the installed tree, the shortcuts, the uninstall key and the trusted node CA; press
# 开始使用 and sign in with the demo account in the client's login window until its main panel
# and drawer show; run Uninstall.exe from the installed folder and send feedback to the service.
#   wine_e2e.sh KESTROSETUP_EXE KESTRO_SERVICE WINE_NETNS ARCHIVE FIXTURES SCREENSHOT_DIR
# Exits 77 (skipped) with the reason where Xvfb, xdotool, root or the Linux build's helpers are
# missing.
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  setup_program="$1" service="$2" wine_netns="$3"
  for tool in Xvfb xdotool xwd xwininfo convert unzip openssl wine; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
  done
  for helper in "$service" "$wine_netns"; do
    [[ -x "$helper" ]] || { echo "SKIP: no $helper; build the Linux tree first (tools/test.sh)"; exit 77; }
  done
  [[ $(id -u) -eq 0 ]] || { echo "SKIP: needs root (a network namespace of the test's own)"; exit 77; }
  root="$(mktemp -d)"
  xvfb_pid=""
  cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$root"
  }
  trap cleanup EXIT
  # Wine puts the user's desktop folder at $HOME/Desktop when it makes the prefix: a home of the
  # test's own keeps the shortcuts away from the host's user and from other prefixes.
  mkdir -p "$root/home/Desktop"
  export HOME="$root/home"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
  # No debugger waiting on a crash, no menu entries of the host made from the shortcuts.
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d"
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  unset WINEPATH
  # Xvfb picks a free display and tells it on the descriptor; its socket is a file, which the
  # namespace's programs reach too.
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 number <&"$display_fd" || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=":$number"
  status=0
  "$wine_netns" --prefix "$root/prefix" --limit-ms 900000 -- "$0" --inside "$root" "$@" || status=$?
  exit "$status"
fi

shift
root="$1" setup_program="$2" service="$3" archive="$5" fixtures="$6" shots="$7"
mkdir -p "$shots"
pids=()
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done' EXIT
prefix="$WINEPREFIX"
install="$prefix/drive_c/Program Files/Kestro 3.0"

"$service" --fixtures "$fixtures" --record "$root/record.jsonl" >"$root/service.log" 2>&1 &
pids+=($!)
wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
wait_for 60 grep -q listening "$root/service.log" || { echo "the reference service did not start"; exit 1; }
address="$(sed -n 's/^listening on //p' "$root/service.log")"
export KESTRO_WEB_HOST="$address" KESTRO_CONTROL_HOST="$address" KESTRO_CHAT_HOST="$address"
export no_proxy=127.0.0.1,localhost KESTRO_BROWSER_LOG="Z:$root/browser.log"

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
# A value of the machine's registry, as the system's reg.exe reads it.
registry_value() {  # registry_value KEY NAME
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { $1 = ""; $2 = ""; sub(/^  */, ""); print }'
}
uninstall_key='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Kestro2.30'
brand='srgb(37,99,235)' night='srgb(20,33,61)' canvas='srgb(245,247,250)'

wine "$setup_program" >"$root/setup.log" 2>&1 &
setup_pid=$!
pids+=($setup_pid)
wait_for 120 window_origin KestroInstall || fail "no installer window"
# 快速安装, and 开始使用 on the last page, stand at one place (378,262 is beside their texts);
# the progress page between shows its plain background there. The pointer rests away.
xdotool mousemove 0 0
wait_for 120 shows "$brand" KestroInstall "" "" 378 262 || fail "the installer's form was never drawn"
shot install-form
click KestroInstall 440 275     # 快速安装
xdotool mousemove 0 0
has_uninstall_string() { [[ -n "$(registry_value "$uninstall_key" UninstallString)" ]]; }
wait_for 180 has_uninstall_string || fail "installation did not finish"
wait_for 120 shows "$brand" KestroInstall "" "" 378 262 || fail "the installer never showed its last page"
shot install-done

[[ "$(registry_value "$uninstall_key" UninstallString)" == 'C:\Program Files\Kestro 3.0\Uninstall.exe' ]] \
  || fail "UninstallString: $(registry_value "$uninstall_key" UninstallString)"
[[ "$(registry_value "$uninstall_key" DisplayVersion)" == 3.0.1 ]] || fail "no DisplayVersion 3.0.1"
[[ "$(registry_value "$uninstall_key" setlnk)" == 1 ]] || fail "no setlnk 1"
[[ "$(registry_value 'HKLM\SYSTEM\CurrentControlSet\Services\RasMan\Parameters' ProhibitIPSec)" == 0x1 ]] \
  || fail "ProhibitIPSec is not 1"
diff <(unzip -Z1 "$archive" | sed 's|/$||' | sort) <(cd "$install" && find . -mindepth 1 | sed 's|^\./||' | sort) \
  || fail "the installed tree differs from the archive"
menu="$(echo "$prefix"/drive_c/users/"$(id -un)"/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs)/Kestro 3.0"
for link in "$HOME/Desktop/Kestro 3.0.lnk" "$menu/Kestro 3.0.lnk" "$menu/卸载.lnk"; do
  [[ -s "$link" ]] || fail "missing shortcut $link"
done
# certmgr adds the node CA to the machine's store at the end of the installation: the system
# keeps it under its SHA-1 thumbprint.
thumbprint="$(openssl x509 -in "$install/KestroNode_CA.crt" -noout -fingerprint -sha1 | sed 's/.*=//; s/://g')"
ca_trusted() {
  wine reg query 'HKLM\Software\Microsoft\SystemCertificates\AuthRoot\Certificates' 2>/dev/null | grep -qi "$thumbprint"
}
wait_for 120 ca_trusted || fail "the node CA is not in the machine's AuthRoot store"

click KestroInstall 440 275     # 开始使用
wait_for 60 bash -c "! kill -0 $setup_pid 2>/dev/null" || fail "the installer did not end"
[[ ! -e "$prefix/drive_c/KestroTemp" ]] || fail "the installer left its temporary folder"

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

wine 'C:\Program Files\Kestro 3.0\Uninstall.exe' >"$root/uninstall.log" 2>&1 &
pids+=($!)
wait_for 120 window_origin "Kestro Install" || fail "no uninstaller window"
wait_for 60 shows "$brand" "Kestro Install" "" "" 265 302 || fail "the uninstaller's page was not painted"
shot uninstall-confirm
click "Kestro Install" 310 302  # 卸载
blanked() { has_uninstall_string && return 1; wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1; }
wait_for 120 blanked || fail "the uninstall key's values were not blanked"
wait_for 120 window_sized "Kestro Install" 550 500 || fail "the uninstaller never showed its feedback page"
shot uninstall-feedback
for link in "$HOME/Desktop/Kestro 3.0.lnk" "$menu"; do
  [[ ! -e "$link" ]] || fail "shortcut left: $link"
done
[[ ! -e "$install/Kestro.exe" && ! -e "$install/Dialnet.dll" ]] || fail "the installation was left"
client_gone() { ! window_origin "" kestro.exe 360x560; }
wait_for 60 client_gone || fail "the uninstaller left the client running"
click "Kestro Install" 300 188  # the first reason
click "Kestro Install" 300 292  # the other reason's field
xdotool type "slow game"
click "Kestro Install" 450 458  # 完成
wait_for 60 grep -q 'flags%5B%5D=s&other_reseason=slow+game&version=3.0.1.3' "$root/record.jsonl" \
  || fail "no feedback arrived"
echo "installed, checked, signed in to the main panel, uninstalled, feedback received"
