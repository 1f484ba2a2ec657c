#!/usr/bin/env bash
# The Windows build and its tests under Wine (tools/test.sh --windows, after the install
# step): cross-builds into build-windows/ (build-windows/Kestro/ laid out like an
# installation), runs every test program there in a Wine prefix of the build's own with its
# wineserver started first, and prints the Windows figures beside the Linux ones (cipher
# blocks, a test program's start, a full frame of the panel and of the drawer, the client's
# start to its painted login window beside a bare window's, and the idle windows' CPU).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-windows"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

# The tools of the build host the Windows build runs (the address lists' cipher tool, the
# archive packer), the reference service its tests talk to and kestro-wine-netns, which runs
# the namespace tests' Windows programs (testing/windows/netns_wine), come from the Linux
# build.
cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
cmake --build "$top/build" --target kestro-acl kestro-pack kestro-service kestro-wine-netns

cmake -S "$top" -B "$build" -G Ninja -DKESTRO_BENCHMARKS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-w64-i686.cmake"
cmake --build "$build"

# The environment the tests get from ctest too (cmake/KestroTargets.cmake): a 32-bit prefix
# of the build's own, ANSI code page 936, no debugger waiting on a crash.
export WINEPREFIX="$build/wine-prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
# Wine links a new prefix's desktop folder into $HOME and makes the host's menu entries of
# the tests' shortcuts there: a home of the run's own keeps them off the user's desktop.
export HOME="$build/wine-home"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR
mkdir -p "$HOME/Desktop"
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEPATH="Z:$build/Kestro"
# Wine makes windows only on an X server: the run has an Xvfb of its own (the tests that
# create windows skip without one), so no test window reaches the user's display.
display_file="$(mktemp)"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
service_pid= bench_install=
trap 'wineserver -k 2>/dev/null || true; kill "$xvfb_pid" $service_pid 2>/dev/null || true; rm -rf "$bench_install"' EXIT
for _ in $(seq 100); do [[ -s "$display_file" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
# The reference service of the Linux build on loopback for the run, for the tests that talk to
# it (they skip without it); Wine's programs share the host's loopback.
if [[ -x "$top/build/tests/kestro-service" ]]; then
  exec 4< <(exec "$top/build/tests/kestro-service" --fixtures "$top/testing/fixtures")
  service_pid=$!
  announced=
  read -r -t 20 announced <&4 || true
  exec 4<&-
  if [[ "$announced" == "listening on 127.0.0.1:"* ]]; then
    export KESTRO_TEST_SERVICE="${announced#listening on }"
  fi
fi
# One wineserver for the whole run, so each test program starts at once (the server needs
# its prefix, which wineboot makes). Booting here, with no pipe of ctest's open, keeps the
# services Wine starts from holding one: ctest would wait on it for ever.
if [[ ! -d "$WINEPREFIX" ]]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w  # the server that made it goes; the run's own comes next
fi
wineserver -p
wineboot </dev/null >/dev/null 2>&1

ctest --test-dir "$build" --output-on-failure --timeout 600

echo "== Windows figures"
for run in 1 2 3; do
  start=$(date +%s%N)
  wine "$build/tests/triple_tests.exe" --gtest_list_tests >/dev/null
  echo "a test program's start and end under Wine, wineserver up: $((($(date +%s%N) - start) / 1000000)) ms"
done
echo "Windows (Wine): $(wine "$build/bench/triple_block_rate.exe")"
if [[ -x "$top/build/bench/triple_block_rate" ]]; then
  echo "Linux:          $("$top/build/bench/triple_block_rate")"
else
  echo "Linux:          not measured (no build/bench/triple_block_rate: run tools/test.sh first)"
fi
echo "Windows (Wine): $(wine "$build/bench/ui_frame_rate.exe")"
if [[ -x "$top/build/bench/ui_frame_rate" ]]; then
  echo "Linux (cairo):  $("$top/build/bench/ui_frame_rate")"
else
  echo "Linux (cairo):  not measured (no build/bench/ui_frame_rate: run tools/test.sh first)"
fi
# The client's start-up and idle CPU, from a copy of the installation its runs may write to,
# with the CPU of the prefix's wineserver beside the idle figures; the signed-in client's in a
# network namespace of its own with the reference service on its loopback and node hosts
# answering its probes (the Linux build's kestro-wine-netns, as the namespace tests run; as
# root), so nothing it sends leaves the namespace.
# wineserver_stat PREFIX names the stat file of the wineserver serving PREFIX as a Windows
# path: the server works in a folder named after the prefix's device and inode.
wineserver_stat() {
  local folder pid
  folder="server-$(stat -c %D "$1")-$(printf %x "$(stat -c %i "$1")")"
  for pid in $(pgrep wineserver || true); do
    [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == */"$folder" ]] && echo "Z:/proc/$pid/stat"
  done
  return 0
}
export -f wineserver_stat
quiet_wine() { grep -v 'FS volume label'; }  # Wine's note on the Z: drive of every start
bench_install="$(mktemp -d)"
cp -r "$build/Kestro/." "$bench_install"
echo "Windows (Wine): $(wine "$build/bench/client_wine_bench.exe" "Z:$bench_install" \
  $(wineserver_stat "$WINEPREFIX") 2>&1 | quiet_wine || echo "client_wine_bench failed")"
netns_wine="$top/build/tests/kestro-wine-netns"
if [[ -x "$netns_wine" && $(id -u) -eq 0 ]]; then
  rm -rf "$bench_install" && cp -r "$build/Kestro/." "$bench_install"
  node_hosts=()  # the fixtures' nodes' probe addresses, answered in the namespace
  for node in 11 12 21 22 31 32 41 42 51 61 62 63; do node_hosts+=(--host "198.18.96.$node=20"); done
  echo "Windows (Wine): $("$netns_wine" --prefix "$build/wine-prefix-netns" "${node_hosts[@]}" \
    --service "$top/testing/fixtures" -- \
    bash -c 'wine "$1" "Z:$2" "$KESTRO_TEST_SERVICE" $(wineserver_stat "$WINEPREFIX")' _ \
    "$build/bench/client_wine_idle_bench.exe" "$bench_install" 2>&1 | quiet_wine || echo "client_wine_idle_bench failed")"
else
  echo "Windows (Wine): the signed-in client's idle CPU not measured (needs root and $netns_wine)"
fi
rm -rf "$bench_install"
if [[ -x "$top/build/bench/client_start_bench" ]]; then
  # (without the lines the certificate stand-in prints at each of the client's starts)
  echo "Linux:          $("$top/build/bench/client_start_bench" 2>&1 | grep -v '^CertMgr ' || echo "client_start_bench failed")"
else
  echo "Linux:          not measured (no build/bench/client_start_bench: run tools/test.sh first)"
fi
echo "the Windows part took ${SECONDS} s (build, Wine prefix, tests, figures)"
