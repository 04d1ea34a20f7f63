# Helpers for tests that run our programs in a private X server (Xvfb), to be
# sourced by a POSIX shell script. The server picks a free display number
# itself; everything started here is stopped when the script exits.
#
#   xh_start_xvfb [WxHxD]      start the server, export DISPLAY
#   xh_spawn OUTFILE CMD...    start CMD in the background, output to OUTFILE; sets XH_PID
#   xh_wait_for_line FILE RE   wait (up to 10 s) for a line matching RE in FILE
#   xh_find_window NAME        print the id of the top-level window named NAME (waits up to 10 s)
#   xh_geometry WIN            print "X Y W H" of the window on the screen
#   xh_pixels X Y W H          print the screen's pixels in that rectangle as "x y RRGGBB" lines
#   xh_fail MESSAGE            say so and exit 1

XH_TMP=$(mktemp -d)
XH_PIDS=""

xh_cleanup() {
    for p in $XH_PIDS; do kill "$p" 2>/dev/null; done
    rm -rf "$XH_TMP"
}
trap xh_cleanup EXIT
trap 'exit 1' INT TERM

xh_fail() {
    echo "FAIL: $*" >&2
    exit 1
}

xh_start_xvfb() {
    screen=${1:-1024x768x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$XH_TMP/display" 2>"$XH_TMP/xvfb.log" &
    XH_PIDS="$XH_PIDS $!"
    i=0
    while [ ! -s "$XH_TMP/display" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && xh_fail "Xvfb did not start: $(cat "$XH_TMP/xvfb.log")"
        sleep 0.1
    done
    DISPLAY=":$(head -n 1 "$XH_TMP/display")"
    export DISPLAY
}

xh_spawn() {
    xh_spawn_out=$1
    shift
    "$@" >"$xh_spawn_out" 2>&1 &
    XH_PID=$!
    XH_PIDS="$XH_PIDS $XH_PID"
}

xh_wait_for_line() {
    i=0
    until grep -q "$2" "$1" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.1
    done
    return 0
}

xh_find_window() {
    i=0
    while :; do
        id=$(xwininfo -root -children 2>/dev/null | grep "\"$1\"" | awk '{print $1}' | head -n 1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        i=$((i + 1))
        [ $i -gt 100 ] && return 1
        sleep 0.1
    done
}

xh_geometry() {
    xwininfo -id "$1" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

xh_pixels() {
    import -window root -crop "$3x$4+$1+$2" +repage -depth 8 txt:- 2>/dev/null | awk -F'[ ,:#]+' '
        /^[0-9]/ { for (i = 1; i <= NF; i++) if (length($i) >= 6 && $i ~ /^[0-9A-F]+$/) { print $1, $2, substr($i, 1, 6); break } }'
}
