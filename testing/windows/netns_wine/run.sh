#!/bin/sh
# Runs a Windows test program inside a network namespace of its own through the Linux build's
# kestro-wine-netns (its path first, then its arguments), or skips the test (status 77) when
# that build has not made it yet.
helper="$1"
shift
if [ ! -x "$helper" ]; then
  echo "skipped: no $helper; build it first with tools/test.sh (or cmake --build build --target kestro-wine-netns)"
  exit 77
fi
exec "$helper" "$@"
