#!/usr/bin/env bash
# The Windows build and its tests under Wine (tools/test.sh --windows, after the install
# step): cross-builds into build-windows/ (build-windows/Kestro/ laid out like an
# installation), runs every test program there in a Wine prefix of the build's own with its
# wineserver started first, and prints the Windows figures beside the Linux ones (cipher
# blocks, a test program's start, a full frame of the panel and of the drawer).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-windows"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

cmake -S "$top" -B "$build" -G Ninja -DKESTRO_BENCHMARKS=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/mingw-w64-i686.cmake"
cmake --build "$build"

# The environment the tests get from ctest too (cmake/KestroTargets.cmake): a 32-bit prefix
# of the build's own, ANSI code page 936, no debugger waiting on a crash.
export WINEPREFIX="$build/wine-prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEPATH="Z:$build/Kestro"
# Wine shows windows on an X server of the run's own (the windows' tests need one), never on
# the user's display; Xvfb picks a free display number and says which.
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$build/xvfb.display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -s "$build/xvfb.display" ]] && break; sleep 0.1; done
export DISPLAY=":$(cat "$build/xvfb.display")"
# One wineserver for the whole run, so each test program starts at once (the server needs
# its prefix, which wineboot makes). Booting here, with no pipe of ctest's open, keeps the
# services Wine starts from holding one: ctest would wait on it for ever.
if [[ ! -d "$WINEPREFIX" ]]; then
  wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w  # the server that made it goes; the run's own comes next
fi
wineserver -p
trap 'wineserver -k || true; kill "$xvfb" 2>/dev/null || true' EXIT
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
echo "the Windows part took ${SECONDS} s (build, Wine prefix, tests, figures)"
