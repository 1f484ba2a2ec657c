#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#   tools/test.sh             the normal build, in build/
#   tools/test.sh --sanitize  with AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   tools/test.sh --fuzz      builds every libFuzzer target with clang, in build-fuzz/ (their
#                             corpora are replayed by the normal build's tests)
#   tools/test.sh --windows   cross-builds for 32-bit Windows with MinGW-w64, in build-windows/,
#                             and runs its tests under Wine (tools/windows-tests.sh)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/install-deps.sh" "${1:-}"

# Compiled objects are shared through ccache between checkouts in different places: paths
# under the checkout are hashed relative to it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$top}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

if [[ "${1:-}" == "--fuzz" ]]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DKESTRO_FUZZ=ON -DKESTRO_BENCHMARKS=OFF
  cmake --build "$top/build-fuzz" --target fuzzers
  exit 0
fi

if [[ "${1:-}" == "--windows" ]]; then
  exec "$top/tools/windows-tests.sh"
fi

build="$top/build"
options=()
if [[ "${1:-}" == "--sanitize" ]]; then
  build="$top/build-asan"
  options+=(-DKESTRO_SANITIZE=ON -DKESTRO_BENCHMARKS=OFF)
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
cmake -S "$top" -B "$build" -G Ninja "${options[@]}"
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --timeout 600

# The Debian package: built by the build's package target, checked by lintian and installed
# into a throw-away root.
if [[ "${1:-}" != "--sanitize" ]]; then
  cmake --build "$build" --target package
  "$top/packaging/check-deb.sh" "$build/kestro_$(sed -n 's/^project(Kestro VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")_amd64.deb"
fi
