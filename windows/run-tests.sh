#!/bin/sh
# Runs the tests of a 64-bit Windows build under Wine: one wineserver, kept
# running for the whole run (`wineserver -p`), serves every program start in
# the build's own prefix, so each start costs a fraction of a second.
#
#   windows/run-tests.sh BUILD_DIR [CTEST_ARGUMENTS...]
set -eu

build=$(cd "${1:?usage: run-tests.sh BUILD_DIR [CTEST_ARGUMENTS...]}" && pwd)
shift
jobs=${JOBS:-$(nproc)}
prefix="$build/wine-prefix"
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all

started=$(date +%s)
# The server first: any wine started before it would start a server of its
# own, which lingers for a few seconds and makes `wineserver -p` fail. Then
# the prefix, if new.
mkdir -p "$prefix"
/usr/lib/wine/wineserver64 -p
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT INT TERM
sh "$(dirname "$0")/wine-run.sh" --prefix "$prefix" cmd /c exit 0

status=0
(cd "$build" && ctest --output-on-failure -j"$jobs" "$@") || status=$?
echo "Windows tests under Wine: $(($(date +%s) - started)) s"
exit "$status"
