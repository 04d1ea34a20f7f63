#!/usr/bin/env python3
"""The player's keys: Space pauses and plays, Right and Left step through the
tunes, Up and Down change the volume, Escape ends the player. The media
controls' suite presses them too, and checks that the session bus hears of
what they change.

Usage: keys_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import sys

from harness.processes import expect_exit
from harness.skin import START_VOLUME
from harness.suite import main


def keys_run(suite):
    """The keys of a player without a session bus: Space, the arrows, then
    Escape."""
    x = suite.x_server()
    try:
        player, w, win = suite.start_and_see(x, "keys")

        suite.check("Space holds and continues the time as pause and play do",
                    suite.holds_and_continues, x, win, lambda: x.key(w[0], "space"),
                    lambda: x.key(w[0], "space"), "Space")

        def arrows_step_tunes():
            x.key(w[0], "Right")
            suite.wait_title(x, win, 1)
            x.key(w[0], "Left")
            suite.wait_title(x, win, 0)
            x.key(w[0], "Left")
            suite.wait_title(x, win, 8)
            return "Right showed the second title, Left the first again, Left once more the ninth"
        suite.check("Right and Left step to the next and previous tune", arrows_step_tunes)

        def arrows_change_volume():
            x.key(w[0], "Up")
            suite.wait_volume_bar(x, win, START_VOLUME + 5)
            # One key at a time: each step is seen on the bar.
            x.key(w[0], "Down")
            suite.wait_volume_bar(x, win, START_VOLUME)
            x.key(w[0], "Down")
            suite.wait_volume_bar(x, win, START_VOLUME - 5)
            # Two presses at once, within one frame: each still counts.
            x.key(w[0], "Up", "Up", delay=0)
            suite.wait_volume_bar(x, win, START_VOLUME + 5)
            return (f"Up lit {START_VOLUME + 5} %, Down {START_VOLUME} %, Down again {START_VOLUME - 5} %, "
                    f"Up twice at once {START_VOLUME + 5} %")
        suite.check("Up and Down change the volume by 5", arrows_change_volume)

        def escape():
            x.key_ending(w[0], "Escape")
            return expect_exit(player, 0, "Escape")
        suite.check("Escape ends the player with status 0 after the other keys", escape)
    finally:
        x.stop()


RUNS = [
    ("keys", keys_run),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
