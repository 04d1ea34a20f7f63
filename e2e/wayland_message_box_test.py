#!/usr/bin/env python3
"""The Linux layer's own message box on a Wayland compositor: shown by
wayland_message_box_demo on a weston of the suite's own, it carries its
caption, mark, text and OK button on screen; Enter, Space and Escape dismiss
it and another key does not; a click on OK does, a press on OK let go
elsewhere does not; its title strip drags it; the compositor going away ends
it with "not shown"; with no compositor the demo answers "not shown" at once.

Weston runs on a private X server, which gives it a seat
(harness/weston_x.py). With --scale 2 weston's output has that scale:
the box is drawn at it, every one of its pixels a 2 x 2 block, and acts on
the enlarged button.

Usage: wayland_message_box_test.py --demo WAYLAND_MESSAGE_BOX_DEMO [--scale N] [--only NAME]...
"""

import argparse
import fcntl
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from harness.processes import Failed, read_log, wait_for
from harness.weston_x import OUTPUT_H, OUTPUT_W, WestonOnX

# The box's colours (platform/message_box_paint.h and .cpp, res/message_marks.cpp).
TITLE = (0x30, 0x30, 0x60)
CAPTION = (0xFF, 0xFF, 0xFF)
INK = (0x00, 0x00, 0x00)
FRAME = (0x40, 0x40, 0x40)
BUTTON_FACES = {(0xD0, 0xD0, 0xD0), (0xDC, 0xDC, 0xF0), (0xB0, 0xB0, 0xB0)}
ERROR_DISC = (0xD8, 0x28, 0x28)
INFO_DISC = (0x28, 0x60, 0xD0)
GLYPH = 8                                # in the box's own pixels; times SCALE on screen
SCALE = 1

LOADING_ERROR = ["The following files are missing:", "- Package TUNES.RAR"]


class Box:
    """Where a box shows in a screenshot: its frame's corner and size, found
    from its title strip."""

    def __init__(self, shot, left, top, width, height):
        self.shot, self.left, self.top, self.width, self.height = shot, left, top, width, height

    def bounds_of(self, colours, x0, y0, x1, y1):
        """The smallest rectangle (left, top, right, bottom; the last two
        past its end) holding the pixels of `colours` in the region, or None."""
        found = [(x, y) for y in range(y0, y1) for x in range(x0, x1) if self.shot.rgb(x, y) in colours]
        if not found:
            return None
        xs, ys = [x for x, _ in found], [y for _, y in found]
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def inside(self, colours, dx0, dy0, dx1, dy1):
        """bounds_of in the box's region from (dx0, dy0) to (dx1, dy1), in
        the box's own pixels (negative: from its right or bottom edge); the
        bounds found are on the screen."""
        def at(d, size):
            return (d if d >= 0 else size // SCALE + d) * SCALE
        return self.bounds_of(colours, self.left + at(dx0, self.width), self.top + at(dy0, self.height),
                              self.left + at(dx1, self.width), self.top + at(dy1, self.height))

    def sharp(self):
        """The pixels of the box that are not the same as the rest of their
        SCALE x SCALE block."""
        wrong = 0
        for by in range(self.top, self.top + self.height, SCALE):
            for bx in range(self.left, self.left + self.width, SCALE):
                first = self.shot.rgb(bx, by)
                wrong += sum(self.shot.rgb(bx + i, by + j) != first for j in range(SCALE) for i in range(SCALE))
        return wrong

    def button(self):
        b = self.inside(BUTTON_FACES, 1, 20, -1, -1)
        if not b:
            raise Failed("the box shows no OK button")
        return b

    def centre_of_button(self):
        b = self.button()
        return (b[0] + b[2]) // 2, (b[1] + b[3]) // 2


def find_box(shot):
    """The box the screenshot shows, or None. The strip is drawn inside the
    frame, one of the box's pixels in from its corner."""
    strip = [(x, y) for y in range(0, OUTPUT_H, 2) for x in range(0, OUTPUT_W, 4) if shot.rgb(x, y) == TITLE]
    if not strip:
        return None
    x, y = strip[0]
    while x > 0 and shot.rgb(x - 1, y) == TITLE:
        x -= 1
    while y > 0 and shot.rgb(x, y - 1) == TITLE:
        y -= 1
    left, top = x - SCALE, y - SCALE
    width = 1
    while left + width < OUTPUT_W and shot.rgb(left + width, top) == FRAME:
        width += 1
    height = 1
    while top + height < OUTPUT_H and shot.rgb(left, top + height) == FRAME:
        height += 1
    return Box(shot, left, top, width, height)


def show(w, name, kind, caption, lines, env_extra=None):
    """Starts the demo; once its box is on screen, the process and the box."""
    w.park_pointer()
    demo = w.spawn(name, [ARGS.demo, kind, caption, *lines], env_extra)

    def shown():
        if demo.poll() is not None:
            raise Failed(f"the demo ended with {demo.returncode} before its box showed: {read_log(demo)}")
        box = find_box(w.screenshot())
        return box is not None, box or "no box on screen"
    return demo, wait_for(10, shown, interval=0.2)


def gone(w, demo, what):
    """Fails unless the demo ends with 0 (its box shown and dismissed) and
    its box leaves the screen."""
    try:
        status = demo.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failed(f"{what} left the box up 10 s: {read_log(demo)}")
    if status != 0:
        raise Failed(f"after {what} the demo ended with {status}, not 0: {read_log(demo)}")
    wait_for(5, lambda: (find_box(w.screenshot()) is None, "the box is still on screen"), interval=0.2)
    return f"{what}: status 0, the box gone"


def still_up(w, demo, what):
    # The compositor has taken the input by the time a screenshot that
    # follows it is made; the box would have gone by the next.
    w.screenshot()
    w.screenshot()
    if demo.poll() is not None:
        raise Failed(f"{what} ended the demo with {demo.returncode}")


def check(failures, name, fn, *args):
    try:
        detail = fn(*args)
        print(f"PASS {name}" + (f": {detail}" if detail else ""), flush=True)
    except Failed as e:
        print(f"FAIL {name}: {e}", flush=True)
        failures.append(name)
    except Exception as e:  # a fault of the test itself still fails the check
        print(f"FAIL {name}: {type(e).__name__}: {e}", flush=True)
        failures.append(name)


def no_compositor(workdir):
    """With no compositor at WAYLAND_DISPLAY the demo answers "not shown"
    (status 1) at once."""
    runtime = os.path.join(workdir, "empty-runtime")
    os.makedirs(runtime, mode=0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="nobody-here")
    started = time.monotonic()
    result = subprocess.run([ARGS.demo, "error", "Loading Error", *LOADING_ERROR], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=30)
    took = time.monotonic() - started
    if result.returncode != 1:
        raise Failed(f"the demo ended with {result.returncode}, not 1: {result.stdout.decode(errors='replace')}")
    if took > 3:
        raise Failed(f"the demo took {took:.1f} s to find no compositor")
    return f"status 1 after {took:.2f} s"


def loading_error_shown(w):
    """The Loading Error box: the caption in the title strip, the error mark,
    the two lines of text laid out as lines of 8-pixel glyphs, the OK button;
    Enter dismisses it. At a scale above 1 the box is drawn at it: every
    pixel a block of that size, in a buffer of the size on screen given the
    output's scale (the compositor's own enlargement would look the same, so
    the demo's protocol trace says which)."""
    trace = {"WAYLAND_DEBUG": "client"} if SCALE > 1 else None
    demo, box = show(w, "loading-error", "error", "Loading Error", LOADING_ERROR, trace)
    notes = []
    glyph, line = GLYPH * SCALE, 10 * SCALE  # on screen
    caption = box.inside({CAPTION}, 1, 1, -1, 18)
    if not caption:
        raise Failed("the title strip shows no caption")
    caption_width = caption[2] - caption[0]
    if not len("Loading Error") * glyph - glyph < caption_width <= len("Loading Error") * glyph:
        raise Failed(f"the caption is {caption_width} pixels wide, not that of 13 glyphs")
    notes.append(f"caption {caption_width} px wide")
    if not box.inside({ERROR_DISC}, 1, 19, 40, -1):
        raise Failed("the box shows no error mark")
    button = box.button()
    text = box.bounds_of({INK}, box.left + 30 * SCALE, box.top + 19 * SCALE, box.left + box.width - SCALE,
                         button[1] - SCALE)
    if not text:
        raise Failed("the box shows no text")
    longest = max(len(row) for row in LOADING_ERROR) * glyph
    text_w, text_h = text[2] - text[0], text[3] - text[1]
    if not longest - glyph < text_w <= longest or not line < text_h <= 2 * line:
        raise Failed(f"the text covers {text_w} x {text_h} pixels, not two lines of which the longest is "
                     f"{longest} pixels wide")
    notes.append(f"text {text_w} x {text_h} px")
    label = box.bounds_of({INK}, *button)
    if not label or label[2] - label[0] <= glyph:
        raise Failed("the button has no label of two glyphs")
    if SCALE > 1:
        blurred = box.sharp()
        if blurred:
            raise Failed(f"{blurred} of the box's pixels differ from their {SCALE} x {SCALE} block")
        notes.append(f"every pixel a {SCALE} x {SCALE} block")
    w.focus()
    w.xdotool("key", "Return")
    notes.append(gone(w, demo, "Enter"))
    if SCALE > 1:
        with open(demo.log_path, errors="replace") as f:
            log = f.read()
        sizes = re.findall(r"create_buffer\(new id wl_buffer@\d+, 0, (\d+), (\d+),", log)
        scaled = f"set_buffer_scale({SCALE})" in log
        if (str(box.width), str(box.height)) not in sizes or not scaled:
            raise Failed(f"the demo made buffers of {sizes} and {'' if scaled else 'no '}set_buffer_scale({SCALE}); "
                         f"the box is {box.width} x {box.height} on screen")
        notes.append(f"a buffer of {box.width} x {box.height} at buffer scale {SCALE}")
    return ", ".join(notes)


def keys_dismiss(w):
    """Space and Escape dismiss a box as Enter does; a letter does not."""
    notes = []
    for key in ("space", "Escape"):
        demo, _ = show(w, f"key-{key}", "error", "ERROR", ["Press a key."])
        w.focus()
        if key == "space":
            w.xdotool("key", "a")
            still_up(w, demo, "the key A")
            notes.append("A leaves it up")
        w.xdotool("key", key)
        notes.append(gone(w, demo, key))
    return "; ".join(notes)


def click_dismisses(w):
    """An information box: a press on OK let go outside it leaves the box
    up; a click on OK dismisses it."""
    demo, box = show(w, "click", "info", "Information", ["Nothing is wrong."])
    if not box.inside({INFO_DISC}, 1, 19, 40, -1):
        raise Failed("the box shows no information mark")
    x, y = box.centre_of_button()
    w.xdotool("mousemove", str(x), str(y))
    w.xdotool("mousedown", "1")
    w.xdotool("mousemove", str(box.left + 5 * SCALE), str(y))
    w.xdotool("mouseup", "1")
    still_up(w, demo, "a press on OK let go beside it")
    w.xdotool("mousemove", str(x), str(y), "click", "1")
    return "let go beside OK: still up; " + gone(w, demo, "a click on OK")


def title_drags(w):
    """A press on the title strip moves the box with the pointer."""
    demo, box = show(w, "drag", "error", "Drag me", ["Move this box."])
    sx, sy = box.left + 30 * SCALE, box.top + 9 * SCALE
    w.xdotool("mousemove", str(sx), str(sy))
    w.xdotool("mousedown", "1")
    for step in range(1, 5):
        w.xdotool("mousemove", str(sx - 10 * step), str(sy + 10 * step))
        time.sleep(0.1)  # weston moves the window at each motion it sees
    w.xdotool("mouseup", "1")

    def moved():
        now = find_box(w.screenshot())
        return (now is not None and (now.left, now.top) == (box.left - 40, box.top + 40),
                f"the box is at {(now.left, now.top) if now else None}, not {(box.left - 40, box.top + 40)}")
    wait_for(5, moved, interval=0.2)
    w.focus()
    w.xdotool("key", "Escape")
    return f"from ({box.left},{box.top}) to ({box.left - 40},{box.top + 40}); " + gone(w, demo, "Escape")


def compositor_gone(w):
    """The compositor ending under a box ends the demo with "not shown"
    (status 1), so the caller says the text another way."""
    demo, _ = show(w, "gone", "error", "ERROR", ["The compositor ends."])
    w.stop_weston()
    try:
        status = demo.wait(timeout=10)
    except subprocess.TimeoutExpired:
        raise Failed("the demo still waits 10 s after weston ended")
    if status != 1:
        raise Failed(f"the demo ended with {status}, not 1: {read_log(demo)}")
    return "status 1"


def chosen(name):
    return not ARGS.only or any(part in name for part in ARGS.only)


def main():
    global ARGS, SCALE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--demo", required=True)
    parser.add_argument("--scale", type=int, default=1, help="the scale of weston's output")
    parser.add_argument("--only", action="append", help="run only the checks whose names contain this (repeatable)")
    ARGS = parser.parse_args()
    SCALE = ARGS.scale
    for tool in ("weston", "weston-screenshooter", "Xvfb", "xdotool", "xwininfo", "convert"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    # The end-to-end suites take turns on a machine (harness/suite.py).
    lock = open(os.path.join(tempfile.gettempdir(), "quorrel-e2e.lock"), "w")
    asked = time.monotonic()
    fcntl.flock(lock, fcntl.LOCK_EX)
    if time.monotonic() - asked >= 1:
        print(f"waited {time.monotonic() - asked:.0f} s for another run of the suites to end", flush=True)
    failures = []
    with tempfile.TemporaryDirectory(prefix="quorrel-e2e-wlbox-") as workdir:
        if chosen("no compositor"):
            check(failures, "no compositor", no_compositor, workdir)
        try:
            w = WestonOnX(workdir, SCALE)
        except Failed as e:
            print(f"FAIL starting weston: {e}")
            return 1
        try:
            for name, run_check in (("Loading Error box", loading_error_shown), ("keys", keys_dismiss),
                                    ("click", click_dismisses), ("drag", title_drags),
                                    ("compositor gone", compositor_gone)):
                if chosen(name):
                    check(failures, name, run_check, w)
        finally:
            w.stop()
    if failures:
        print(f"{len(failures)} check(s) failed: {', '.join(failures)}")
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
