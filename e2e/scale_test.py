#!/usr/bin/env python3
"""The player on a dense screen: at a display scale (QUORREL_SCALE) its window
is the skin enlarged by whole pixels, and every control does what it does at
scale 1.

Usage: scale_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import sys
import time

from harness.processes import Failed, expect_exit, read_log, stop_process, wait_for
from harness.skin import WIDGETS, close_enough, follows_music, unchanging_skin
from harness.suite import main
from harness.xserver import BACKGROUND, SCREEN_H, SCREEN_W, EnlargedShot, XServer


def scale_run(suite):
    """At scale 2 (QUORREL_SCALE) the window is twice the skin's size,
    shows the skin enlarged by whole pixels, and every control does what
    it does at scale 1."""
    scaled_run(suite, "scale", 2, {"QUORREL_SCALE": "2"})


def scaled_run(suite, name, scale, env_extra):
    """The player started with `env_extra` in the folder `name` shows its
    window `scale` times the skin's size, centred, every skin pixel a square
    of scale × scale screen pixels, and its controls, a drag and the close
    button act as at scale 1."""
    x = suite.x_server()
    try:
        x.background()
        player, capture = suite.start_player(x, suite.player_folder(name), name, env_extra)
        state = {}

        def size():
            w = x.wait_window("Quorrel #1", player)
            gx, gy, gw, gh = x.geometry(w[0])
            want = (suite.skin.width * scale, suite.skin.height * scale)
            if (gw, gh) != want:
                raise Failed(f"the window is {gw}x{gh}, expected {want[0]}x{want[1]}")
            centred = ((SCREEN_W - want[0]) >> 1, (SCREEN_H - want[1]) >> 1)
            if (gx, gy) != centred:
                raise Failed(f"the window is at {gx},{gy}, centred would be {centred[0]},{centred[1]}")
            state["id"], state["win"] = w[0], (gx, gy)
            x.enlarge(gx, gy, scale)
            return f"{gw}x{gh} at {gx},{gy}"
        if not suite.check(f"at scale {scale} the window is {scale} times the skin's size, centred", size):
            return
        win = state["win"]
        suite.check(f"at scale {scale} every pixel is the skin's, enlarged", suite.shows_skin, x, win)

        def controls():
            done = []
            x.click(*suite.at(win, "pause"))
            wait_for(5, lambda: (suite.sprite_lit(x, win, "pause"), "the pause button does not light"))
            held = suite.wait_time(x, win, lambda t: True, "no time")
            time.sleep(1.5)
            if suite.time_shown(x, win) != held:
                raise Failed("while paused the time moved on")
            done.append("pause holds the time")
            x.click(*suite.at(win, "play"))
            suite.wait_time(x, win, lambda t: t > held, "after play the time does not count on")
            done.append("play continues")
            suite.stop(x, win)
            done.append("stop shows 0:00")
            x.click(*suite.at(win, "next"))
            suite.wait_title(x, win, 1)
            x.click(*suite.at(win, "previous"))
            suite.wait_title(x, win, 0)
            done.append("next and previous step the title")
            bar, (bar_left, bar_top) = suite.skin.sprites["volume"], WIDGETS["volume"][1:3]
            for percent in (50, 25):
                relative = (percent * bar.width + 99) // 100
                x.click(win[0] + bar_left + relative, win[1] + bar_top + bar.height // 2)
                suite.wait_volume_bar(x, win, percent)
            done.append("the volume bar lights 50 % and 25 % at the same relative places")
            x.click(win[0] + suite.skin.empty_point()[0], win[1] + suite.skin.empty_point()[1], button=3)
            wait_for(6, lambda: (suite.banner_shows(x.screenshot(), *win, suite.skin.credits),
                                 "a right click does not show the credits"), interval=0.05)
            done.append("a right click shows the credits")
            return "; ".join(done)
        suite.check(f"at scale {scale} each control does what it does at scale 1", controls)

        def drag_and_close():
            ex, ey = suite.skin.empty_point()
            x.drag_30_15(win[0] + ex * scale, win[1] + ey * scale)
            want = (win[0] + 30, win[1] + 15)
            wait_for(3, lambda: (x.geometry(state["id"])[:2] == want,
                                 f"after the drag the window is at {x.geometry(state['id'])[:2]}, expected {want}"))
            x.enlarge(*want, scale)
            x.click(*suite.at(want, "close"))
            return "moved by the pointer's 30,15 screen pixels; " + expect_exit(player, 1, "the close button")
        suite.check(f"at scale {scale} a drag moves the window with the pointer; close ends with status 1",
                    drag_and_close)
    finally:
        x.stop()


def depth_16_run(suite):
    """On a 16-bit display without the shared-memory extension the frames
    go through SDL's window surface at two bytes a pixel. At scales 2 and
    3 the player stays up and shows what it shows at scale 1 there (the
    colours as the display has them), every pixel enlarged."""
    x = XServer(suite.workdir, depth=16, server_options=["-extension", "MIT-SHM"])
    skin = suite.skin
    try:
        x.background()
        reference = {}

        def at_scale(scale):
            name = f"depth16-scale{scale}"
            player, _ = suite.start_player(x, suite.player_folder(name), name, {"QUORREL_SCALE": str(scale)})
            try:
                w = x.wait_window("Quorrel #1", player)
                gx, gy, gw, gh = x.geometry(w[0])
                if (gw, gh) != (skin.width * scale, skin.height * scale):
                    raise Failed(f"the window is {gw}x{gh}, the skin {skin.width}x{skin.height}")
                x.enlarge(gx, gy, scale)
                pixels = suite.settled_pixels(x, (gx, gy))
                if scale == 1:
                    # The skin's colours, each within what 5 or 6 bits of a channel can tell.
                    wrong = [p for p, c in pixels.items()
                             if (want := BACKGROUND if suite.cut_out(*p) else unchanging_skin(skin, *p))
                             and not close_enough(c, want, 8)]
                    if wrong:
                        raise Failed(f"{len(wrong)} pixels are not the skin's, e.g. ({wrong[0][0]},{wrong[0][1]}) "
                                     f"is {pixels[wrong[0]]}")
                    reference.update(pixels)
                    said = "the skin's colours as 16 bits show them"
                else:
                    wrong = [p for p, c in pixels.items()
                             if c == EnlargedShot.MIXED or (not follows_music(skin, *p) and c != reference[p])]
                    if wrong:
                        notes = [f"({px},{py}) is {pixels[(px, py)]}, at scale 1 {reference[(px, py)]}"
                                 for px, py in wrong[:4]]
                        raise Failed(f"{len(wrong)} pixels are not scale 1's, enlarged: {'; '.join(notes)}")
                    said = f"{len(pixels)} skin pixels as at scale 1, each a {scale}x{scale} square"
                if player.poll() is not None:
                    raise Failed(f"the player ended with status {player.returncode}: {read_log(player)}")
                x.key_ending(w[0], "Escape")
                return f"{said}; " + expect_exit(player, 0, "Escape")
            finally:
                stop_process(player)
        if suite.check("on a 16-bit display without shared memory the player shows its skin", at_scale, 1):
            for scale in (2, 3):
                suite.check(f"on a 16-bit display without shared memory, at scale {scale} the player stays up "
                            f"and shows what it shows at scale 1, every pixel enlarged", at_scale, scale)
    finally:
        x.stop()


RUNS = [
    ("scale", scale_run),
    ("depth-16", depth_16_run),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
