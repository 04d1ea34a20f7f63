#!/usr/bin/env python3
"""A second start of the player while the first runs on the same session
bus: the first is raised (a minimised window restored and made the active
one) and the second ends with 0 at once, with no window of its own; where
the first's bus does not answer, the second starts normally after waiting
about a second.

Usage: second_start_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import os
import subprocess
import sys
import time

from harness.bus import wait_listed
from harness.processes import Failed, SessionBus, expect_exit, read_log, wait_for
from harness.suite import main
from harness.xserver import XServer

# The second start ends within a second; the limit has room for a busy
# machine. A bus that does not answer is waited for a second, then the
# window comes as at any start.
ENDED_SECONDS = 2.5
WAITED_SECONDS = 0.9
WINDOW_SECONDS = 10


def player_windows(x):
    return [w for w in x.windows() if w[1] == "Quorrel #1"]


def ended_alone(x, second, started, limit, first, first_id):
    """Waits up to `limit` seconds for the second start to end with 0, then
    checks that it showed no window and that the first runs on: how long
    it took."""
    try:
        status = second.wait(timeout=limit)
    except subprocess.TimeoutExpired:
        raise Failed(f"the second start is still running {limit} s later")
    took = time.monotonic() - started
    if status != 0:
        raise Failed(f"the second start ended with status {status}: {read_log(second)}")
    others = [o for o in player_windows(x) if o[0] != first_id and "IsViewable" in x.query("xwininfo", "-id", o[0])]
    if others:
        raise Failed(f"the second start showed a window: {others}")
    if first.poll() is not None:
        raise Failed("the first player ended")
    return took


def start_timed(suite, x, bus, name):
    """Starts a player in a folder of its own on `bus`: the process and when it started."""
    started = time.monotonic()
    process, _ = suite.start_player(x, suite.player_folder(name), name, {"DBUS_SESSION_BUS_ADDRESS": bus.address})
    return process, started


def second_start_run(suite):
    bus = SessionBus()
    x = XServer(suite.workdir)
    try:
        x.window_manager()
        first, _ = suite.start_player(x, suite.player_folder("first"), "first",
                                      {"DBUS_SESSION_BUS_ADDRESS": bus.address})
        w, _ = suite.shown_with_title(x, first)
        env = dict(x.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        wait_listed(env, 10)

        def raises_the_first():
            x.minimise(w[0])
            second, started = start_timed(suite, x, bus, "second")
            took = ended_alone(x, second, started, ENDED_SECONDS, first, w[0])
            wait_for(5, lambda: ("IsViewable" in x.query("xwininfo", "-id", w[0]),
                                 "the first player's window is still minimised"))
            wait_for(5, lambda: (x.query("xdotool", "getactivewindow").strip() == str(int(w[0], 0)),
                                 "the first player's window is shown but not active"))
            return f"the second ended with 0 in {took:.2f} s with no window; the first was restored and active"
        suite.check("a second start raises the first and ends with 0", raises_the_first)

        def starts_when_unanswered():
            bus.freeze()
            third, started = start_timed(suite, x, bus, "third")
            try:
                window = wait_for(WINDOW_SECONDS, lambda: next(((True, o[0]) for o in player_windows(x)
                                                                if o[0] != w[0]), (False, "no second window")))
                shown = time.monotonic() - started
            finally:
                bus.thaw()
            if shown < WAITED_SECONDS:
                raise Failed(f"the window came {shown:.2f} s after the start, before the first could answer")
            x.key_ending(window, "Escape")
            return f"its window came {shown:.2f} s after the start; " + expect_exit(third, 0, "Escape")
        suite.check("with the bus not answering, a second start waits a second and starts normally",
                    starts_when_unanswered)
        x.key_ending(w[0], "Escape")
        expect_exit(first, 0, "Escape on the first")
    finally:
        x.stop()
        bus.stop()


RUNS = [("second-start", second_start_run)]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
