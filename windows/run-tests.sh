#!/bin/sh
# Runs the tests of a Windows build, 64-bit or 32-bit, under Wine: one
# wineserver of the build's width, kept running for the whole run
# (`wineserver -p`), serves every program start in the build's own prefix, so
# each start costs a fraction of a second.
#
#   windows/run-tests.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -eu

build=$(cd "${1:?usage: run-tests.sh BUILD_DIR [CTEST_ARGUMENTS...]}" && pwd)
shift
jobs=${JOBS:-$(nproc)}
# At most four programs under Wine at once: the run is as long as its
# end-to-end suite either way, and with fifteen at once the sound tests'
# device at times failed to open (BASS_Init 0: twice in nine runs at 15
# jobs, never in some thirty-five at 2).
if [ "$jobs" -gt 4 ]; then jobs=4; fi
prefix="$build/wine-prefix"
# The build's width, as its configuration chose it (windows/windows.cmake).
arch=$(sed -n 's/^QUORREL_WINEARCH:INTERNAL=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
export WINEPREFIX="$prefix" WINEARCH="$arch" WINEDEBUG=-all
. "$(dirname "$0")/wine-arch.sh"

started=$(date +%s)
# One X server for the whole run: the desktop's process (explorer.exe
# /desktop), started by the first program of the prefix, keeps the display it
# started with, and the windows of every later program go there. A display
# that ended with one test, or none at all, would fail every later window.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
tries=0
while [ ! -s "$display_file" ]; do
  tries=$((tries + 1))
  if [ $tries -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "run-tests.sh: Xvfb did not start" >&2
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$display_file")"
rm -f "$display_file"
# The server first: any wine started before it would start a server of its
# own, which lingers for a few seconds and makes `wineserver -p` fail. Then
# the prefix, if new.
mkdir -p "$prefix"
"$wine_server" -p
trap '"$wine_server" -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true' EXIT INT TERM
sh "$(dirname "$0")/wine-run.sh" --prefix "$prefix" --arch "$arch" cmd /c exit 0

status=0
(cd "$build" && ctest --output-on-failure -j"$jobs" "$@") || status=$?
echo "Windows tests under Wine ($arch): $(($(date +%s) - started)) s"
exit "$status"
