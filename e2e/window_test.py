#!/usr/bin/env python3
"""The player's window: where it appears and what it shows, a right click, a
drag, the close button and Escape, minimising and closing through a window
manager, a window wholly covered, starting from another folder; and how the
player ends when it has no display, loses the X server, or finds its data
missing.

Usage: window_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import functools
import os
import subprocess
import sys
import time

from harness.capture import BYTES_PER_SECOND, MUSIC_RMS
from harness.processes import Failed, expect_exit, read_log, run, stop_process, wait_exit, wait_for, wakeups
from harness.skin import SPRITE_NAMES, unchanging_skin
from harness.suite import main
from harness.xserver import SCREEN_H, SCREEN_W, XServer


class Window:
    """The window of the player a run started, once seen: its id and its
    top-left corner on the screen."""

    def __init__(self, x, player):
        self.x, self.player = x, player
        self.id = self.win = None


def window_run(suite):
    """One player's window looked at, clicked and dragged, then closed with
    its close button: one window from start to end."""
    x = suite.x_server()
    try:
        x.background()
        folder = suite.player_folder("window")
        spawned = time.monotonic()
        player, _ = suite.start_player(x, folder, "window")
        w = Window(x, player)
        if not suite.check("window appears centred at the skin's size", appears_centred, suite, w, spawned):
            return
        suite.check("shaped like the mask and showing the skin with the first title", suite.shows_skin, x, w.win)
        suite.check("a right click shows the credits line", shows_credits, suite, w)
        suite.check("dragging empty skin moves the window", drag_moves, suite, w)
        suite.check("the window keeps its id to the end; the close button ends the player with status 1",
                    suite.keeps_window_and_closes, x, player, w.id, w.win)
    finally:
        x.stop()


def appears_centred(suite, w, spawned):
    found = w.x.wait_window("Quorrel #1", w.player)
    start_time = time.monotonic() - spawned
    # The window is made once: the one first seen is the one measured here
    # and closed at the end.
    try:
        gx, gy, gw, gh = w.x.geometry(found[0])
    except Failed as e:
        raise Failed(f"the window first seen is gone: {e}; the player said: {read_log(w.player)}")
    w.id = found[0]
    want = ((SCREEN_W - suite.skin.width) >> 1, (SCREEN_H - suite.skin.height) >> 1)
    if (gw, gh) != (suite.skin.width, suite.skin.height):
        raise Failed(f"the window is {gw}x{gh}, the skin {suite.skin.width}x{suite.skin.height}")
    if (gx, gy) != want:
        raise Failed(f"the window is at {gx},{gy}, centred would be {want[0]},{want[1]}")
    w.win = (gx, gy)
    return f"{gw}x{gh} at {gx},{gy}, {start_time:.2f} s after the start"


def shows_credits(suite, w):
    ex, ey = suite.skin.empty_point()
    w.x.click(w.win[0] + ex, w.win[1] + ey, button=3)
    wait_for(6, lambda: (suite.banner_shows(w.x.screenshot(), *w.win, suite.skin.credits),
                         "the banner does not show the start of the credits line"), interval=0.05)
    return f"\"{suite.skin.credits[:24]}...\""


def drag_moves(suite, w):
    ex, ey = suite.skin.empty_point()
    w.x.drag_30_15(w.win[0] + ex, w.win[1] + ey)
    want = (w.win[0] + 30, w.win[1] + 15)

    def moved():
        shown = w.x.shown_window("Quorrel #1")
        g = shown[2:4] if shown else None
        return g == want, (g if g == want else f"the window is at {g}, expected {want}")
    w.win = wait_for(3, moved)
    return f"moved by 30,15 to {w.win[0]},{w.win[1]}"


def escape_run(suite):
    x = suite.x_server()
    try:
        player, _ = suite.start_player(x, suite.player_folder("escape"), "escape")

        def escape():
            w = x.wait_window("Quorrel #1", player)
            suite.wait_title(x, x.geometry(w[0])[:2], 0)  # the frame loop runs
            w = x.wait_window("Quorrel #1", player)
            x.key_ending(w[0], "Escape")
            return expect_exit(player, 0, "Escape")
        suite.check("Escape ends the player with status 0", escape)
    finally:
        x.stop()


def elsewhere_run(suite):
    """Started from another working folder, the player still finds the
    packages next to it: it shows the first title and plays."""
    x = suite.x_server()
    try:
        elsewhere = os.path.join(suite.workdir, "elsewhere")
        os.makedirs(elsewhere)
        player, capture = suite.start_player(x, suite.player_folder("beside"), "elsewhere", cwd=elsewhere)

        def plays():
            w = x.wait_window("Quorrel #1", player)
            suite.wait_title(x, x.geometry(w[0])[:2], 0)
            first = capture.first_sound(0)
            level = capture.rms(first, BYTES_PER_SECOND)
            if level < MUSIC_RMS:
                raise Failed(f"the first second of output has RMS {level:.4f}")
            x.key_ending(w[0], "Escape")
            expect_exit(player, 0, "Escape")
            return f"\"{suite.skin.titles[0]}\" shown and music at RMS {level:.3f}"
        suite.check("started from another folder, the player finds its packages and plays", plays)
    finally:
        x.stop()


def x_lost_run(suite):
    """When the X server goes away under the running player, the player
    ends with status 1."""
    x = XServer(suite.workdir)
    try:
        player, _ = suite.start_player(x, suite.player_folder("x-lost"), "x-lost")

        def ends():
            w = x.wait_window("Quorrel #1", player)
            suite.wait_title(x, x.geometry(w[0])[:2], 0)  # the frame loop runs
            stop_process(x.xvfb)
            status = wait_exit(player, timeout=5)
            said = read_log(player)
            if status != 1:
                raise Failed(f"the player ended with status {status}: {said}")
            if "the connection to the X server was lost" not in said:
                raise Failed(f"the player did not say why it ended: {said!r}")
            return "status 1, saying the connection was lost"
        suite.check("losing the X server ends the player with status 1", ends)
    finally:
        x.stop()


def no_display_run(suite):
    """Without a display the player says why in one line and ends with
    status 1, playing nothing."""
    folder = suite.player_folder("no-display")
    # A display number no server runs on: its socket does not exist.
    unused = next(n for n in range(30001, 30100) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    cases = [("DISPLAY unset", None, "DISPLAY is not set"),
             ("no server", f":{unused}", f"the X server :{unused} does not answer")]
    for what, display, reason in cases:
        def says_why():
            capture = os.path.join(suite.workdir, "no-display.raw")
            env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
            env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture)
            if display:
                env["DISPLAY"] = display
            started = time.monotonic()
            try:
                result = subprocess.run([os.path.join(folder, os.path.basename(suite.args.player))],
                                        env=env, cwd=folder, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, timeout=10)
            except subprocess.TimeoutExpired:
                raise Failed("the player still runs 10 s later")
            took = time.monotonic() - started
            said = result.stderr.decode(errors="replace")
            want = f"quorrel: cannot open a window on the display: {reason}\n"
            if result.returncode != 1 or said != want or result.stdout:
                raise Failed(f"status {result.returncode}, standard error {said!r}, "
                             f"standard output {result.stdout!r}; expected status 1 and {want!r}")
            if os.path.exists(capture):
                raise Failed("the sound output was opened")
            return f"{want.strip()!r}, status 1 after {took:.2f} s, no sound output"
        suite.check(f"{what}: one line on standard error, status 1, no music", says_why)


def window_manager_run(suite):
    """Minimising and closing from outside need a window manager (under Wine,
    which hands the window to none, wine_test.py has a run of its own)."""
    x = suite.x_server()
    try:
        x.window_manager()
        player, _ = suite.start_player(x, suite.player_folder("wm"), "wm")
        state = {}

        def minimise():
            w = x.wait_window("Quorrel #1", player)
            state["id"] = w[0]
            wait_for(5, lambda: ("IsViewable" in x.query("xwininfo", "-id", w[0]), "the window is not shown"))
            gx, gy, _, _ = x.geometry(w[0])
            suite.wait_title(x, (gx, gy), 0)
            x.click(*suite.at((gx, gy), "minimize"))
            wait_for(5, lambda: ("Iconic" in x.query("xprop", "-id", w[0], "WM_STATE"),
                                 "WM_STATE is not Iconic"))
            wait_for(5, lambda: ("IsUnMapped" in x.query("xwininfo", "-id", w[0]),
                                 "the window is still mapped"))
            if player.poll() is not None:
                raise Failed(f"the player ended with status {player.returncode}")
            return "WM_STATE Iconic, window unmapped, player running"
        suite.check("minimise iconifies the window", minimise)

        def restore():
            if "id" not in state:
                raise Failed("the window was not minimised")
            x.restore(state["id"])
            # The server keeps nothing of an unmapped window: all of the
            # skin must come back, not only what changed since.
            wait_skin_back(suite, x, x.geometry(state["id"])[:2])
            return "the whole skin is shown again"
        suite.check("a window shown again after minimising shows all of the skin", restore)

        def close_request():
            if "id" not in state:
                w = x.wait_window("Quorrel #1", player)
                state["id"] = w[0]
            x.x("wmctrl", "-i", "-c", state["id"])
            return expect_exit(player, 0, "wmctrl -c")
        suite.check("a close request from outside ends the player with status 0", close_request)
    finally:
        x.stop()


def covered_run(suite):
    """A window wholly covered by another shows nothing anyone could see: the
    X server says so, and the player's main thread stops drawing and sleeps.
    Uncovered, the window shows all of the skin again."""
    x = suite.x_server()
    try:
        player, _ = suite.start_player(x, suite.player_folder("covered"), "covered")
        state = {}

        def sleeps_while_covered():
            _, state["win"] = suite.shown_with_title(x, player)
            cover = os.path.join(suite.workdir, "cover.png")
            run(["convert", "-size", f"{SCREEN_W}x{SCREEN_H}", "xc:gray", cover])
            state["cover"] = x.spawn(["display", "-geometry", "+0+0", "-borderwidth", "0", cover], name="cover")
            x.wait_window("ImageMagick: cover.png")
            time.sleep(0.5)
            covered, _ = wakeups(player, 2)
            if covered > 8:
                raise Failed(f"covered, the main thread woke {covered} times in 2 s")
            return f"the main thread woke {covered} times in 2 s"
        if not suite.check("a window wholly covered shows no frames and sleeps", sleeps_while_covered):
            return

        def uncovered():
            stop_process(state["cover"])
            wait_skin_back(suite, x, state["win"])
            drawing, _ = wakeups(player, 1)
            if drawing < 10:
                raise Failed(f"uncovered, the main thread woke only {drawing} times in a second")
            return f"the whole skin, and the main thread woke {drawing} times in a second"
        suite.check("uncovered, the window shows all of the skin again", uncovered)
    finally:
        x.stop()


def wait_skin_back(suite, x, win):
    """Waits until the window at `win` shows all of the skin that no playing
    tune changes: the server keeps nothing of a window that was not seen."""
    def skin_back():
        wrong, notes = suite.window_pixels_ok(x.screenshot(), *win, functools.partial(unchanging_skin, suite.skin))
        return wrong == 0, f"{wrong} pixels differ from the skin: {'; '.join(notes)}"
    wait_for(5, skin_back)


# Shows the "Loading Error" box through the same library the player uses,
# with the text given as the first argument.
REFERENCE_BOX = r"""
import ctypes, ctypes.util, sys
sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
sdl.SDL_ShowSimpleMessageBox.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]
sys.exit(sdl.SDL_ShowSimpleMessageBox(0x10, b"Loading Error", sys.argv[1].encode(), None))
"""


def tunes_missing_run(suite):
    suite.check("without tunes.rar the Loading Error box lists the package; Enter ends with status 1",
                loading_error, suite, "tunes-missing", ["- Package TUNES.RAR"], False)


def wrong_password_run(suite):
    wrong = "WrongWrong12" if suite.password != "WrongWrong12" else "WrongWrong13"
    suite.check("with a wrong password the box lists every sprite; Enter ends with status 1",
                loading_error, suite, "wrong-password", ["- Artwork.Dat::" + n for n in SPRITE_NAMES], True,
                {"QUORREL_ARTWORK_PASSWORD": wrong})


def loading_error(suite, name, missing_lines, tunes, env_extra=None):
    """A start-up that finds data missing: the "Loading Error" box, pixel
    for pixel the box that shows exactly the expected report, and Enter
    ends the player with status 1."""
    x = suite.x_server()
    try:
        player, _ = suite.start_player(x, suite.player_folder(name, tunes=tunes), name, env_extra)
        box = x.wait_window("Loading Error", player)
        if x.window("Quorrel #1"):
            raise Failed("the player window exists beside the error box")
        box, shown = box_pixels(x, box)
        x.key_ending(box[0], "Return")
        ended = expect_exit(player, 1, "Enter on the box")
        wait_for(5, lambda: (x.window("Loading Error") is None, "the box is still there"))
        text = "The following files are missing:\n" + "".join(line + "\n" for line in missing_lines)
        if suite.wine:
            reference = x.spawn(suite.wine.command(suite.args.message_box, "Loading Error",
                                                   *text.splitlines()),
                                env=suite.wine.program_env(), name=name + "-reference")
        else:
            reference = x.spawn([sys.executable, "-c", REFERENCE_BOX, text], name=name + "-reference")
        ref_box = x.wait_window("Loading Error", reference)
        ref_box, expected = box_pixels(x, ref_box)
        x.key_ending(ref_box[0], "Return")
        wait_exit(reference)
        if box[4:] != ref_box[4:]:
            raise Failed(f"the box is {box[4]}x{box[5]}; a box listing {missing_lines} is "
                         f"{ref_box[4]}x{ref_box[5]}")
        if shown != expected:
            raise Failed(f"the box's text differs from a box listing {missing_lines}")
        return f"the box lists {len(missing_lines)} line(s) as expected; {ended}"
    finally:
        x.stop()


def box_pixels(x, box):
    """The box as last seen, and its pixels once it is drawn: two
    screenshots in a row agree and it is not one plain colour. The box is
    looked up again each time, since Wine may place or size it anew after
    first showing it."""
    def settled(previous=[None]):
        now = x.shown_window(box[1]) or box
        shot = x.screenshot()
        pixels = [shot.rgb(now[2] + i, now[3] + j) for j in range(now[5]) for i in range(now[4])]
        done = (now, pixels) == previous[0] and len(set(pixels)) > 1
        previous[0] = (now, pixels)
        return done, ((now, pixels) if done else "the message box is not drawn")
    # A busy machine can keep Wine's first paint of a box waiting.
    return wait_for(15, settled, interval=0.2)


RUNS = [
    ("window", window_run),
    ("escape", escape_run),
    ("elsewhere", elsewhere_run),
    ("no-display", no_display_run),
    ("x-lost", x_lost_run),
    ("wm", window_manager_run),
    ("covered", covered_run),
    ("tunes-missing", tunes_missing_run),
    ("wrong-password", wrong_password_run),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
