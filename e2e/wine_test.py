#!/usr/bin/env python3
"""The Windows build's player, quorrel.exe, under Wine on a private X server:
the runs of every suite that apply to Windows, in one Wine session, and the
runs only Windows has (minimising and closing without a window manager, the
layered window under a compositing manager). The skin, the font and the
playlist are read with the Linux build's quorrel-tool; the sound is captured
from the waveOut output through ALSA's file plugin.

Usage: wine_test.py --player QUORREL_EXE --tool QUORREL_TOOL --packages DIR --source DIR
                    --wine PREFIX --message-box MESSAGE_BOX_DEMO
(see harness/suite.py).
"""

import os
import sys
import time

import keys_test
import media_controls_test
import scale_test
import sound_test
import window_test
from harness.processes import Failed, expect_exit, run, wait_for
from harness.skin import BANNER_LEFT, BANNER_MIDDLE_Y, BANNER_WIDTH, TIME_CENTRE, WIDGETS, displayed
from harness.suite import main
from harness.xserver import BACKGROUND

# Runs left out under Wine, each with the reason it does not apply to the
# Windows build.
NOT_ON_WINDOWS = {
    "no-display": "a Windows program always has its desktop; there is no display to miss",
    "x-lost": "the X connection is Wine's, not the program's; Windows has no such loss",
    "scale": "QUORREL_SCALE belongs to the Linux layer; Windows scales programs itself",
    "depth-16": "QUORREL_SCALE belongs to the Linux layer, and Wine's display is the suite's 24-bit one",
    "media": "the MPRIS media controls exist on Linux only",
    "media-minimised": "the MPRIS media controls exist on Linux only",
    "media-no-bus": "there is no session bus on Windows",
    "covered": "Windows tells of a minimised window only; the X server's report of a covered one is Linux's",
    "tune-end-minimised": "a window manager minimises the window there; Wine hands its windows to none",
    "paused-minimised": "a window manager minimises the window there; Wine hands its windows to none, "
                        "and its capture is not paced, so the moment a sound begins cannot be read from it",
}


def minimise_and_close_request(suite):
    """Under Wine the window is not handed to a window manager: a
    minimised window is marked iconic and put in the bottom left corner,
    mostly off the screen, while the player runs on; a close request is
    the WM_CLOSE that taskkill (without /f) sends to the program's
    windows, as a desktop's close command does."""
    x = suite.x_server()
    try:
        player, _ = suite.start_player(x, suite.player_folder("wm"), "wm")

        def minimise():
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            suite.wait_title(x, win, 0)
            w = x.wait_window("Quorrel #1", player)
            x.click(*suite.at(win, "minimize"))

            def minimised():
                hints = x.query("xprop", "-id", w[0], "WM_HINTS")
                place = x.geometry(w[0])[:2]
                return ("Iconic" in hints and place != win,
                        f"the window's hints say \"{hints.strip()}\" and it stands at {place}")
            wait_for(5, minimised)
            time.sleep(0.5)
            if player.poll() is not None:
                raise Failed(f"the player ended with status {player.returncode}")
            return f"iconic, moved from {win} to {x.geometry(w[0])[:2]}; the player runs on"
        suite.check("minimise makes the window iconic and moves it aside", minimise)

        def close_request():
            run(suite.wine.command("taskkill", "/im", os.path.basename(suite.args.player)),
                env=suite.wine.program_env())
            return expect_exit(player, 0, "taskkill (WM_CLOSE)")
        suite.check("a close request from outside ends the player with status 0", close_request)
    finally:
        x.stop()


def compositor_run(suite):
    """Under a compositing manager the layered window shows the skin over
    what lies behind it: pixels outside the mask show the background,
    the skin's pixels blend by their own alpha."""
    x = suite.x_server()
    try:
        x.background()
        x.spawn(["xcompmgr"], name="xcompmgr")
        time.sleep(0.5)
        player, _ = suite.start_player(x, suite.player_folder("compositor"), "compositor")

        def blends():
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            suite.wait_title(x, win, 0)
            shot = x.screenshot()
            banner = {(bx, by) for bx in range(BANNER_LEFT, BANNER_LEFT + BANNER_WIDTH)
                      for by in range(BANNER_MIDDLE_Y - 4, BANNER_MIDDLE_Y + 4)}
            bar, bar_left, bar_top = suite.skin.sprites["volume"], WIDGETS["volume"][1], WIDGETS["volume"][2]

            def expect(px, py):
                if suite.cut_out(px, py):
                    return BACKGROUND
                if suite.skin.is_meter(px, py) or (px, py) in banner or \
                        abs(px - TIME_CENTRE[0]) <= 24 and abs(py - TIME_CENTRE[1]) <= 4 or \
                        bar_left <= px < bar_left + bar.width and bar_top <= py < bar_top + bar.height:
                    return None  # drawn over the base by the player
                pixel = suite.skin.base.at(px, py)
                a = pixel >> 24
                return tuple(c + b * (255 - a) // 255 for c, b in zip(displayed(pixel), BACKGROUND))
            wrong, notes = suite.window_pixels_ok(shot, *win, expect)
            if wrong:
                raise Failed(f"{wrong} pixels differ from the skin over the background: {'; '.join(notes)}")
            return f"the skin blended over the background, cut out {suite.cut_out_means()}"
        suite.check("under a compositing manager the layered window shows the skin over what is behind",
                    blends)
    finally:
        x.stop()


# The Windows form of a run, where Windows has its own.
WINDOWS_FORMS = {"wm": minimise_and_close_request}
# Runs that only the Windows build has.
WINDOWS_ONLY = [("compositor", compositor_run)]


def windows_runs():
    """Every suite's runs that apply to Windows, then the Windows-only ones."""
    everything = [entry for suite in (window_test, sound_test, keys_test, media_controls_test, scale_test)
                  for entry in suite.RUNS]
    unknown = (set(NOT_ON_WINDOWS) | set(WINDOWS_FORMS)) - {name for name, _ in everything}
    if unknown:
        raise SystemExit(f"no suite has a run named {', '.join(sorted(unknown))}")
    return [(name, WINDOWS_FORMS.get(name, body)) for name, body in everything
            if name not in NOT_ON_WINDOWS] + WINDOWS_ONLY


if __name__ == "__main__":
    sys.exit(main(__doc__, windows_runs(), wine=True, left_out=NOT_ON_WINDOWS))
