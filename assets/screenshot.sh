#!/bin/sh
# Takes a screenshot of the running player for the README: starts a virtual X
# server, puts a plain backdrop behind the player (a bare X root would not show
# the window's outline), runs the player from the build folder for a few
# seconds and saves the window with a margin of backdrop around it.
#
#   assets/screenshot.sh [OUTPUT.png]      (default: assets/screenshot.png)
#
# BUILD names the build folder (default: build); WAIT the seconds to let the
# title fade in and the meters move (default: 4).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
out=${1:-$root/assets/screenshot.png}
wait=${WAIT:-4}
for tool in Xvfb xwininfo /usr/bin/convert /usr/bin/import /usr/bin/display; do
    command -v "$tool" >/dev/null || { echo "screenshot: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
[ -x "$build/quorrel" ] || { echo "screenshot: no player in $build (make build)" >&2; exit 1; }

scratch=$(mktemp -d)
pids=""
cleanup() {
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

# A free display number: the first without a lock file.
n=90
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 640x400x24 -nolisten tcp >/dev/null 2>&1 &
pids="$!"
sleep 1

/usr/bin/convert -size 640x400 gradient:'#5b7086'-'#23303d' "$scratch/backdrop.png"
/usr/bin/display -geometry +0+0 -borderwidth 0 "$scratch/backdrop.png" &
pids="$! $pids"
sleep 1

(cd "$build" && SDL_AUDIODRIVER=dummy exec ./quorrel) &
player=$!
pids="$player $pids"
sleep "$wait"
kill -0 "$player" 2>/dev/null || { echo "screenshot: the player stopped early" >&2; exit 1; }

# The player's window and where it is.
info=$(xwininfo -name "Quorrel #1")
x=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *\(-*[0-9]*\).*/\1/p')
y=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *\(-*[0-9]*\).*/\1/p')
w=$(echo "$info" | sed -n 's/.*Width: *\([0-9]*\).*/\1/p')
h=$(echo "$info" | sed -n 's/.*Height: *\([0-9]*\).*/\1/p')
margin=12
/usr/bin/import -window root "$scratch/screen.png"
/usr/bin/convert "$scratch/screen.png" -crop "$((w + 2 * margin))x$((h + 2 * margin))+$((x - margin))+$((y - margin))" +repage "$out"
echo "screenshot: $out (${w}x${h} window at $x,$y)"
