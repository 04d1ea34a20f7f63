#!/bin/sh
# The skinned window in a private X server: centred, shaped like its mask,
# moved by a drag on empty skin, clicked, and closed with Escape.
# Usage: skinwindow_test.sh PATH_TO_SKINWINDOW_DEMO [region|layered]
#   region:  a plain server; the window is cut to the mask and shown opaque.
#   layered: a compositing manager runs; the window shows the frame's own
#            alpha at half opacity and has no shape.
set -u
demo=$1
mode=${2:-region}
. "$(dirname "$0")/harness/xharness.sh"

for tool in Xvfb xdotool xwininfo import; do
    command -v "$tool" >/dev/null || xh_fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

xh_start_xvfb 1024x768x24
if [ "$mode" = layered ]; then
    command -v xcompmgr >/dev/null || xh_fail "xcompmgr is not installed (scripts/install-deps.sh installs it)"
    xh_spawn "$XH_TMP/xcompmgr.out" xcompmgr
    sleep 0.5
    opacity=128
else
    opacity=255
fi
out="$XH_TMP/demo.out"
xh_spawn "$out" "$demo" "$opacity"
demo_pid=$XH_PID
xh_wait_for_line "$out" '^ready' || xh_fail "the demo did not start: $(cat "$out")"
grep -q "^ready $mode\$" "$out" || xh_fail "expected the $mode path: $(cat "$out")"
win=$(xh_find_window "Quorrel #1") || xh_fail "no window named Quorrel #1"

# Centred: (1024 - 240) / 2, (768 - 140) / 2.
set -- $(xh_geometry "$win")
[ "$1 $2 $3 $4" = "392 314 240 140" ] || xh_fail "window at $*, expected 392 314 240 140"
left=$1
top=$2

# Shaped like the mask: the two notches show what lies behind the window, the
# rest the skin's face colour (the face has no black). On the region path the
# notches are cut away and show the black root window. On the layered path
# they are the frame's transparent pixels and show what the compositing
# manager paints behind (the pixel left of the window shows that), and the
# face is 0x3366CC at opacity 128/255 over it.
if [ "$mode" = layered ]; then
    xwininfo -id "$win" -shape | grep -q "No window shape defined" || xh_fail "a layered window has a shape"
else
    xwininfo -id "$win" -shape | grep -q "No window shape defined" && xh_fail "the window has no shape"
fi
sleep 0.3
behind=$(xh_pixels $((left - 1)) "$top" 1 1 | awk '{ print $3 }')
if [ "$mode" = layered ]; then
    [ "$behind" != 000000 ] || xh_fail "the compositing manager paints black behind the window: transparency cannot be told"
else
    [ "$behind" = 000000 ] || xh_fail "the root window is $behind, not black"
fi
xh_pixels "$left" "$top" 240 140 >"$XH_TMP/pixels"
wrong=$(awk -v behind="$behind" -v opacity="$opacity" '
    function channel(hex, i) { return index("0123456789ABCDEF", substr(hex, i, 1)) * 16 + index("0123456789ABCDEF", substr(hex, i + 1, 1)) - 17 }
    # The face, premultiplied by the opacity, over what lies behind: the
    # compositing managers blend to within a step or two of this.
    function blend(face, i) { return int(face * opacity / 255) + channel(behind, i) * (255 - opacity) / 255 }
    { inNotch = ($1 < 20 && $2 < 20) || ($1 >= 210 && $2 >= 130)
      ok = 1
      split("51 102 204", face, " ")
      for (c = 0; c < 3; c++) {
          want = inNotch ? channel(behind, 1 + 2 * c) : blend(face[c + 1], 1 + 2 * c)
          got = channel($3, 1 + 2 * c)
          if (got - want > 2 || want - got > 2) ok = 0
      }
      if (!ok) { bad++; if (bad <= 5) print "pixel", $1, $2, "is", $3, (inNotch ? "in a notch" : "on the face"), "behind", behind > "/dev/stderr" } }
    END { print bad + 0, NR }' "$XH_TMP/pixels")
[ "$wrong" = "0 33600" ] || xh_fail "shape or picture wrong: (wrong pixels, pixels read) = $wrong"

# The window stands at X Y (else the test fails, saying after WHAT); later
# checks count from there.
#   window_moved_to X Y WHAT
window_moved_to() {
    set -- "$1" "$2" "$3" $(xh_geometry "$win")
    [ "$4 $5" = "$1 $2" ] || xh_fail "$3 the window is at $4 $5, expected $1 $2"
    left=$4
    top=$5
}

# A drag on empty skin moves the window by the pointer's travel.
xdotool mousemove $((left + 120)) $((top + 40))
sleep 0.2
xdotool mousedown 1
sleep 0.2
for step in 1 2 3; do
    xdotool mousemove_relative -- 10 5
    sleep 0.2
done
xdotool mouseup 1
sleep 0.4
window_moved_to $((left + 30)) $((top + 15)) "after the drag"

count_lines() { grep -c "$1" "$out"; }

# The class name is the window's title.
class=$(xprop -id "$win" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "Quorrel #1", "Quorrel #1"' ] || xh_fail "the class is $class"

# A press followed at once by a 40-pixel move, then 10 more: the move counts
# from the press's own position, wherever the pointer is when the player
# gets to the press, so the window follows all 50 pixels.
xdotool mousemove $((left + 120)) $((top + 40))
sleep 0.2
xdotool mousedown 1 mousemove_relative 40 0
sleep 0.3
xdotool mousemove_relative 10 0
sleep 0.3
xdotool mouseup 1
sleep 0.4
window_moved_to $((left + 50)) "$top" "after a press and an immediate move"

# A click on the play button calls its handler once, with the position
# relative to the button.
xdotool mousemove $((left + 215)) $((top + 90))
sleep 0.2
xdotool click 1
sleep 0.4
[ "$(count_lines '^widget 0 ')" = 1 ] || xh_fail "a click on play ran its handler $(count_lines '^widget 0 ') times: $(cat "$out")"
grep -q '^widget 0 4 8$' "$out" || xh_fail "the handler got the wrong position: $(cat "$out")"

# Press on the button, drag off onto empty skin, release: nothing is called
# and the window stays where it is.
xdotool mousedown 1
sleep 0.2
xdotool mousemove $((left + 120)) $((top + 40))
sleep 0.2
xdotool mousemove $((left + 125)) $((top + 45))
sleep 0.2
xdotool mouseup 1
sleep 0.4
[ "$(count_lines '^widget 0 ')" = 1 ] || xh_fail "a press dragged off play ran its handler: $(cat "$out")"
set -- $(xh_geometry "$win")
[ "$1 $2" = "$left $top" ] || xh_fail "a drag that began on a button moved the window to $1 $2"

# A right click asks for the credits.
xdotool click 3
sleep 0.4
grep -q '^request credits$' "$out" || xh_fail "a right click asked for no credits: $(cat "$out")"

# A compositing manager that starts while the window is up makes it anew on
# the layered path: a 32-bit visual and no shape. When it stops, the window
# is made anew on the region path, shaped again.
ready_count() { grep -c "^ready $1\$" "$out"; }
wait_ready() {
    i=0
    until [ "$(ready_count "$1")" -ge "$2" ]; do
        i=$((i + 1))
        [ $i -gt 100 ] && xh_fail "no window on the $1 path after the compositing manager $3: $(cat "$out")"
        sleep 0.1
    done
    win=$(xh_find_window "Quorrel #1") || xh_fail "no window named Quorrel #1 after the compositing manager $3"
}
if [ "$mode" = region ]; then
    command -v xcompmgr >/dev/null || xh_fail "xcompmgr is not installed (scripts/install-deps.sh installs it)"
    xh_spawn "$XH_TMP/xcompmgr.out" xcompmgr
    compositor=$XH_PID
    wait_ready layered 1 started
    xwininfo -id "$win" -shape | grep -q "No window shape defined" || xh_fail "under a compositing manager the window keeps a shape"
    xwininfo -id "$win" | grep -q "Depth: 32" || xh_fail "under a compositing manager the window has no alpha: $(xwininfo -id "$win" | grep Depth)"
    kill "$compositor"
    wait_ready region 2 stopped
    xwininfo -id "$win" -shape | grep -q "No window shape defined" && xh_fail "after the compositing manager stopped the window has no shape"
    xwininfo -id "$win" | grep -q "Depth: 32" && xh_fail "after the compositing manager stopped the window is still on a 32-bit visual"
fi

# Escape ends the process with status 0.
xdotool key --window "$win" Escape
i=0
while kill -0 "$demo_pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -gt 50 ] && xh_fail "Escape did not end the program"
    sleep 0.1
done
wait "$demo_pid"
status=$?
[ "$status" = 0 ] || xh_fail "Escape ended the program with status $status"
echo "PASS"
