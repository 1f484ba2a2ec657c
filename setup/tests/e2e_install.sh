#!/usr/bin/env bash
# End to end on an Xvfb of its own, under a system root of its own: install with KestroSetup,
# check the installed tree, shortcuts, registry values and the trusted node CA; press 开始使用;
# run Uninstall from the installed folder and send feedback to the reference service.
#   e2e_install.sh KESTRO_SETUP KESTRO_SERVICE ARCHIVE SCREENSHOT_DIR
# Exits 77 (skipped) with the reason where Xvfb, xdotool or root are missing.
set -euo pipefail
setup_program="$1" service="$2" archive="$3" shots="$4"
for tool in Xvfb xdotool xwd convert unzip; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[[ $(id -u) -eq 0 ]] || { echo "SKIP: needs root (the installer writes the machine's registry and trusted roots)"; exit 77; }
# The installer and the uninstaller end every running client by its name: in a process
# namespace of its own they see this test's processes alone, never the client of another test
# or of the demo running beside it.
if [[ -z "${KESTRO_E2E_OWN_PROCESSES:-}" ]]; then
  command -v unshare >/dev/null || { echo "SKIP: unshare is missing"; exit 77; }
  exec env KESTRO_E2E_OWN_PROCESSES=1 unshare --pid --fork --mount-proc "$0" "$@"
fi

root="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
mkdir -p "$root/home/Desktop" "$shots"
export KESTRO_SYSTEM_ROOT="$root" HOME="$root/home" KESTRO_USER_DIR="$root/user" XDG_CONFIG_HOME="" XDG_DATA_HOME=""
# The desktop needs no session bus: GSettings keeps its values in memory, the accessibility
# bridge stays off.
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

# Xvfb picks a free display and tells it on the descriptor.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 number <&"$display_fd" || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$number"

"$service" --record "$root/record.jsonl" >"$root/service.log" 2>&1 &
pids+=($!)
for _ in $(seq 600); do grep -q listening "$root/service.log" && break; sleep 0.1; done
export KESTRO_WEB_HOST="$(sed -n 's/^listening on //p' "$root/service.log")"

wait_for() {  # wait_for SECONDS COMMAND...
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
window_origin() {  # sets X Y (and WIDTH HEIGHT) of the shown window titled $1
  local id
  id="$(xdotool search --onlyvisible --name "^$1\$" | head -1)"
  [[ -n "$id" ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  X="$X" Y="$Y"
}
window_sized() {  # window_sized TITLE WIDTH HEIGHT: true once the window has that size
  window_origin "$1" && [[ "$WIDTH" == "$2" && "$HEIGHT" == "$3" ]]
}
pixel() {  # pixel TITLE X Y (window pixels): the colour the screen shows there
  window_origin "$1" || return 1
  xwd -root -silent | convert xwd:- -format "%[pixel:p{$((X + $2)),$((Y + $3))}]" info:
}
click() {  # click TITLE X Y (window pixels)
  window_origin "$1"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.3
}
shot() { xwd -root -silent | convert xwd:- "$shots/$1.png"; }
# The hives are text files with CR LF line ends.
registry_value() { grep -h "^$1=" "$root/var/lib/kestro/registry/"* 2>/dev/null | head -1 | cut -d= -f2- | tr -d '\r'; }

"$setup_program" >"$root/setup.log" 2>&1 &
setup_pid=$!
pids+=($setup_pid)
wait_for 60 window_origin KestroInstall || { echo "no installer window"; cat "$root/setup.log"; exit 1; }
# 快速安装, and 开始使用 on the last page, stand at one place (378,262 is beside their texts);
# the progress page between shows its plain background there, as at 20,262. The pointer
# rests away from the buttons.
xdotool mousemove 0 0
button_shown() {
  local spot plain
  spot="$(pixel KestroInstall 378 262)" && plain="$(pixel KestroInstall 20 262)" && [[ "$spot" != "$plain" ]]
}
wait_for 60 button_shown || { echo "the installer's form was never drawn"; exit 1; }
shot install-form
click KestroInstall 440 275     # 快速安装
xdotool mousemove 0 0
shot install-progress
wait_for 120 bash -c "grep -qs ^UninstallString= \"$root\"/var/lib/kestro/registry/*" || { echo "installation did not finish"; exit 1; }
# The values come before the last steps; the last page, once they are done, shows its button
# where the progress page (shown before the values) has none.
wait_for 120 button_shown || { echo "the installer never showed its last page"; exit 1; }
shot install-done

install="$root/opt/Kestro 3.0"
[[ "$(registry_value UninstallString)" == 'sz:Z:\opt\Kestro 3.0\Uninstall.exe' ]] || { echo "UninstallString: $(registry_value UninstallString)"; exit 1; }
[[ "$(registry_value DisplayVersion)" == "sz:3.0.1" && "$(registry_value ProhibitIPSec)" == "dword:1" ]]
[[ "$(registry_value setlnk)" == "sz:1" ]]
diff <(unzip -Z1 "$archive" | sed 's|/$||' | sort) <(cd "$install" && find . -mindepth 1 | sed 's|^\./||' | sort) \
  || { echo "installed tree differs from the archive"; exit 1; }
[[ "$(getfattr --only-values -n user.DOSATTRIB "$install/Skin" 2>/dev/null || python3 -c "import os;print(os.getxattr('$install/Skin','user.DOSATTRIB').decode())")" == "0x2" ]] \
  || { echo "Skin is not hidden"; exit 1; }
for entry in "$HOME/Desktop/Kestro 3.0.desktop" "$HOME/.local/share/applications/Kestro 3.0/Kestro 3.0.desktop" \
             "$HOME/.local/share/applications/Kestro 3.0/卸载.desktop"; do
  [[ -x "$entry" ]] || { echo "missing shortcut $entry"; exit 1; }
done
grep -q "Exec=\"$install/Uninstall\"" "$HOME/.local/share/applications/Kestro 3.0/卸载.desktop"
wait_for 60 bash -c "grep -rlq 'BEGIN CERTIFICATE' '$root/var/lib/kestro' 2>/dev/null" || { echo "node CA not trusted"; exit 1; }

had_client=0
[[ -x "$install/Kestro" ]] && had_client=1
click KestroInstall 440 275     # 开始使用
wait_for 60 bash -c "! kill -0 $setup_pid 2>/dev/null" || { echo "installer did not end"; exit 1; }
[[ ! -e "$root/var/lib/kestro/c/KestroTemp" ]] || { echo "temporary folder left"; exit 1; }
if (( had_client )); then
  wait_for 120 window_origin "Kestro联机加速器 3.0.1   " || { echo "the client's login window did not appear"; exit 1; }
  shot client-login
  client_pid=""
  for proc in /proc/[0-9]*; do
    [[ "$(readlink "$proc/exe" 2>/dev/null)" == "$install/Kestro" ]] && client_pid="${proc#/proc/}"
  done
  [[ -n "$client_pid" ]] || { echo "no client runs from the installation"; exit 1; }
else
  echo "NOTE: the installation holds no client program yet; its start is not checked"
fi

"$install/Uninstall" >"$root/uninstall.log" 2>&1 &
pids+=($!)
wait_for 60 window_origin "Kestro Install" || { echo "no uninstaller window"; exit 1; }
sleep 0.5
shot uninstall-confirm
click "Kestro Install" 310 302  # 卸载
wait_for 60 bash -c "grep -qsP '^UninstallString=sz:\\r?\$' \"$root\"/var/lib/kestro/registry/*" || { echo "values not blanked"; exit 1; }
# The files go after the values; then the window grows to the feedback page.
wait_for 120 window_sized "Kestro Install" 550 500 || { echo "the uninstaller never showed its feedback page"; exit 1; }
shot uninstall-feedback
[[ ! -e "$HOME/Desktop/Kestro 3.0.desktop" && ! -e "$HOME/.local/share/applications/Kestro 3.0" ]] \
  || { echo "shortcuts left"; exit 1; }
if (( had_client )); then
  [[ ! -e "$install/Kestro" ]] || { echo "installation left"; exit 1; }
  wait_for 60 bash -c "! kill -0 $client_pid 2>/dev/null" || { echo "the uninstaller left the client running"; exit 1; }
else
  [[ -e "$install/Uninstall" ]] || { echo "a folder without the client is no installation of ours, yet it went"; exit 1; }
fi
click "Kestro Install" 300 188  # opt1
click "Kestro Install" 300 292  # otherEdit
xdotool type "slow game"
click "Kestro Install" 450 458  # 完成
wait_for 60 grep -q 'flags%5B%5D=s&other_reseason=slow+game&version=3.0.1.3' "$root/record.jsonl" \
  || { echo "no feedback arrived"; exit 1; }
echo "installed, checked, uninstalled, feedback received"
