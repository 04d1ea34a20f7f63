"""The record every run is handed (the build's programs and data, the skin,
the Wine session when there is one), what it reads from the screen, and the
main program each suite runs its runs with.

Each suite is a file of its own, run as
    SUITE.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
             [--only NAME] [--skip NAME]
and the Windows one with --wine PREFIX --wine-arch win64|win32
--message-box MESSAGE_BOX_DEMO --windows-tool QUORREL_TOOL_EXE
--installer SETUP_EXE. The
password of artwork.dat comes from the environment variable
QUORREL_ARTWORK_PASSWORD; it is passed on to the tools that need it and never
printed.
"""

import argparse
import fcntl
import os
import re
import shutil
import tempfile
import time

from harness.capture import Capture, SqueezedCapture
from harness.processes import Failed, expect_exit, wait_for
from harness.skin import (BANNER_CENTRE_X, BANNER_LEFT, BANNER_MIDDLE_Y, BANNER_WIDTH, OUTSIDE,
                          START_VOLUME, TIME_CENTRE, WIDGETS, Skin, close_enough, displayed, follows_music)
from harness.wine import PROGRAMS, SharedX, Wine
from harness.xserver import BACKGROUND, XServer


def fmt_time(seconds):
    return "unreadable" if seconds is None else f"{seconds // 60}:{seconds % 60:02d}"


class Suite:
    """What every run is handed: the arguments, the scratch folder, the skin
    read from the build's data, the Wine session under Wine, and the names of
    the checks that failed."""

    def __init__(self, args, workdir):
        self.args = args
        self.workdir = workdir
        self.password = os.environ.get("QUORREL_ARTWORK_PASSWORD", "")
        self.failures = []
        self.skin = Skin(args.tool, args.packages, args.source, workdir, self.password)
        self.wine = None
        if args.wine:
            self.wine = Wine(args.wine, args.wine_arch, workdir)
            try:
                self.wine.start_session(args.message_box)
            except Failed:
                self.wine.close()
                raise

    def x_server(self):
        """A private X server for one run (the suite's shared one under Wine)."""
        return SharedX(self.wine.x) if self.wine else XServer(self.workdir)

    def close(self):
        if self.wine:
            self.wine.close()

    def check(self, name, fn, *fnargs):
        """Makes the check `name`: fn(*fnargs) returns a detail to print or
        raises Failed. Prints PASS or FAIL; returns whether it passed."""
        try:
            detail = fn(*fnargs)
            print(f"PASS {name}" + (f": {detail}" if detail else ""), flush=True)
            return True
        except Failed as e:
            print(f"FAIL {name}: {e}", flush=True)
        except Exception as e:  # a fault of the test itself still fails the check, with its cause
            print(f"FAIL {name}: {type(e).__name__}: {e}", flush=True)
        self.failures.append(name)
        return False

    # A copy of the player's folder in which a run may change the packages.
    def player_folder(self, name, tunes=True, tunes_path=None):
        folder = os.path.join(self.workdir, name)
        os.makedirs(folder)
        shutil.copy2(self.args.player, folder)
        shutil.copy2(os.path.join(self.args.packages, "artwork.dat"), folder)
        if tunes:
            shutil.copy2(tunes_path or os.path.join(self.args.packages, "tunes.rar"), folder)
        return folder

    def start_player(self, x, folder, capture_name, env_extra=None, cwd=None, disk_driver=True):
        """Starts the player in `folder`, from the working folder `cwd` (the
        player's own folder when not given): the process, and the capture of
        its sound, which SDL's disk driver writes to a file. Without
        `disk_driver` (Linux only) its environment names no SDL audio driver,
        so the player chooses its output as on a desktop, and the capture is
        None: the caller hears the sound where `env_extra` sends it."""
        capture = os.path.join(self.workdir, capture_name + ".raw")
        program = os.path.join(folder, os.path.basename(self.args.player))
        if self.wine:
            env = self.wine.sound_env(os.path.join(self.workdir, capture_name + "-home"), capture, env_extra)
            process = x.spawn(self.wine.command(program), env=env, cwd=cwd or folder, name=capture_name)
            return process, SqueezedCapture(capture)
        if not disk_driver:
            env = {k: v for k, v in x.env.items() if k not in ("SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE")}
            process = x.spawn([program], env=dict(env, **(env_extra or {})), cwd=cwd or folder, name=capture_name)
            return process, None
        env = dict(x.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture, **(env_extra or {}))
        process = x.spawn([program], env=env, cwd=cwd or folder, name=capture_name)
        return process, Capture(capture)

    def start_and_see(self, x, name):
        """Starts the player in a folder of its own named `name` and waits
        until its window shows the first title; returns the process, the
        window as x.wait_window gives it, and its top left corner."""
        player, _ = self.start_player(x, self.player_folder(name), name)
        w = x.wait_window("Quorrel #1", player)
        win = x.geometry(w[0])[:2]
        self.wait_title(x, win, 0)
        return player, w, win

    # --- Reading the screen

    def cut_out(self, px, py):
        """Whether the window leaves the pixel to what lies behind it. On
        Linux without a compositing manager the player takes the region path,
        shaped by the mask; on Windows the display always carries per-pixel
        alpha, so the player takes the layered path, where the frame's fully
        transparent pixels are left out."""
        if self.wine:
            return self.skin.base.at(px, py) >> 24 == 0
        return self.skin.mask.at(px, py) == OUTSIDE

    def cut_out_means(self):
        return "of alpha 0" if self.wine else "outside the mask"

    def window_pixels_ok(self, shot, left, top, expect):
        """Compares the window's pixels with expect(x, y) -> colour or None
        (don't care); returns (wrong count, first differences)."""
        wrong, notes = 0, []
        for y in range(self.skin.height):
            for x in range(self.skin.width):
                want = expect(x, y)
                if want is None:
                    continue
                got = shot.rgb(left + x, top + y)
                if not close_enough(got, want, 1):
                    wrong += 1
                    if len(notes) < 4:
                        notes.append(f"({x},{y}) is {bytes(got).hex()} not {bytes(want).hex()}")
        return wrong, notes

    def banner_expect(self, text, scroll=0):
        whites, width = self.skin.strip(text)
        top = BANNER_MIDDLE_Y - 4
        if width >= BANNER_WIDTH:
            lit = {(BANNER_LEFT + sx - scroll, top + sy) for sx, sy in whites
                   if 0 <= sx - scroll < BANNER_WIDTH}
        else:
            x0 = BANNER_CENTRE_X - width // 2
            lit = {(x0 + sx, top + sy) for sx, sy in whites}
        return lit

    def banner_shows(self, shot, left, top, text, scroll=0):
        lit = self.banner_expect(text, scroll)
        for y in range(BANNER_MIDDLE_Y - 4, BANNER_MIDDLE_Y + 4):
            for x in range(BANNER_LEFT, BANNER_LEFT + BANNER_WIDTH):
                want = (255, 255, 255) if (x, y) in lit else displayed(self.skin.base.at(x, y))
                if not close_enough(shot.rgb(left + x, top + y), want, 1):
                    return False
        return True

    def read_time(self, shot, left, top):
        """The elapsed time the window shows, read cell by cell against the
        font's glyphs over the base picture; None when it cannot be read."""
        cx, cy = TIME_CENTRE
        for length in (4, 5, 6):
            x0, y0 = cx - 4 * length, cy - 4
            text = ""
            for cell in range(length):
                found = None
                for ch, whites in self.skin.glyphs.items():
                    if all(close_enough(shot.rgb(left + x0 + 8 * cell + gx, top + y0 + gy),
                                        (255, 255, 255) if (gx, gy) in whites else
                                        displayed(self.skin.base.at(x0 + 8 * cell + gx, y0 + gy)), 1)
                           for gy in range(8) for gx in range(8)):
                        found = ch
                        break
                if found is None:
                    break
                text += found
            if re.fullmatch(r"\d+:\d\d", text):
                m, s = text.split(":")
                return int(m) * 60 + int(s)
        return None

    def time_shown(self, x, win):
        return self.read_time(x.screenshot(), win[0], win[1])

    def shown_with_title(self, x, player):
        """Waits until the player's window shows the first title: the window
        (as x.wait_window gives it) and its top-left corner."""
        w = x.wait_window("Quorrel #1", player)
        win = x.geometry(w[0])[:2]
        self.wait_title(x, win, 0)
        return w, win

    def wait_title(self, x, win, index, timeout=10):
        title = self.skin.titles[index]
        return wait_for(timeout, lambda: (self.banner_shows(x.screenshot(), win[0], win[1], title),
                                          f"the banner does not show \"{title}\""), interval=0.05)

    def wait_time(self, x, win, accept, what, timeout=6):
        def probe():
            t = self.time_shown(x, win)
            if t is not None and accept(t):
                return True, t
            return False, f"{what}; the time shown is {fmt_time(t)}"
        return wait_for(timeout, probe, interval=0.05)

    def shows_skin(self, x, win, blended_edges=False):
        """The window shows the skin with the first title, the elapsed time and
        the volume at its start value; where it is cut out, the background.
        With `blended_edges` (a compositor that blends the window's pixels
        with what lies below) the base's pixels of partial alpha are not
        compared."""
        # The title settles after its 17-frame fade-in; by then the
        # time reads 0:00 or a little more.
        self.wait_title(x, win, 0)
        shot = x.screenshot()
        shown = self.read_time(shot, *win)
        if shown is None:
            raise Failed("no elapsed time can be read at the time display")
        lit_title = self.banner_expect(self.skin.titles[0])
        time_text = fmt_time(shown)
        tx0 = TIME_CENTRE[0] - 4 * len(time_text)
        lit_time = {(tx0 + 8 * i + gx, TIME_CENTRE[1] - 4 + gy)
                    for i, ch in enumerate(time_text) for gx, gy in self.skin.glyphs[ch]}
        bar = self.skin.sprites["volume"]
        _, bar_left, bar_top, _ = WIDGETS["volume"]
        lit_columns = bar.width * START_VOLUME // 100

        def expect(px, py):
            if blended_edges and 0 < self.skin.base.at(px, py) >> 24 < 255:
                return None
            if self.cut_out(px, py):
                return BACKGROUND
            if self.skin.is_meter(px, py):
                return None  # follows the music
            if (px, py) in lit_title or (px, py) in lit_time:
                return (255, 255, 255)
            if bar_left <= px < bar_left + lit_columns and bar_top <= py < bar_top + bar.height:
                return displayed(bar.at(px - bar_left, py - bar_top))
            return displayed(self.skin.base.at(px, py))
        wrong, notes = self.window_pixels_ok(shot, *win, expect)
        if wrong:
            raise Failed(f"{wrong} pixels differ from the skin with the first title, "
                         f"the time {time_text} and the volume at {START_VOLUME}: {'; '.join(notes)}")
        outside = sum(1 for py in range(self.skin.height) for px in range(self.skin.width)
                      if self.cut_out(px, py))
        return (f"base.png with \"{self.skin.titles[0]}\", {time_text} and {lit_columns} volume "
                f"columns; {outside} pixels {self.cut_out_means()} show the background")

    # --- The controls

    def sprite_lit(self, x, win, widget, shot=None):
        """The button shows its held-down sprite."""
        shot = shot or x.screenshot()
        sprite, left, top = self.skin.sprites[widget], WIDGETS[widget][1], WIDGETS[widget][2]
        return all(close_enough(shot.rgb(win[0] + left + sx, win[1] + top + sy), displayed(sprite.at(sx, sy)), 1)
                   for sy in range(sprite.height) for sx in range(sprite.width))

    def stop(self, x, win):
        """Clicks stop and waits for the frame that performs it: the time
        shows 0:00 and play is no longer lit."""
        x.click(*self.at(win, "stop"))

        def stopped():
            shot = x.screenshot()
            shown = self.read_time(shot, *win)
            return (shown == 0 and not self.sprite_lit(x, win, "play", shot),
                    f"after stop the time shows {fmt_time(shown)}")
        wait_for(5, stopped, interval=0.05)

    def settled_pixels(self, x, win, timeout=10):
        """The window's pixels, (x, y) -> colour in skin pixels, once two
        screenshots a third of a second apart agree everywhere but the meters
        and the time: the title has faded in."""
        previous = {}

        def probe():
            shot = x.screenshot()
            pixels = {(px, py): shot.rgb(win[0] + px, win[1] + py)
                      for py in range(self.skin.height) for px in range(self.skin.width)}
            steady = {p: c for p, c in pixels.items() if not follows_music(self.skin, *p)}
            done = steady == previous.get("steady")
            previous["steady"] = steady
            return done, (pixels if done else "the window's pixels keep changing")
        return wait_for(timeout, probe, interval=0.33)

    def wait_volume_bar(self, x, win, percent):
        """Waits until the volume bar shows `percent` as lit columns of its sprite."""
        bar, left, top = self.skin.sprites["volume"], WIDGETS["volume"][1], WIDGETS["volume"][2]
        lit = bar.width * percent // 100

        def shows():
            shot = x.screenshot()
            return all(close_enough(shot.rgb(win[0] + left + bx, win[1] + top + by),
                                    displayed(bar.at(bx, by)) if bx < lit
                                    else displayed(self.skin.base.at(left + bx, top + by)), 1)
                       for by in range(bar.height) for bx in range(bar.width)), \
                f"the volume bar does not show {lit} lit columns for {percent}%"
        wait_for(5, shows, interval=0.05)

    def at(self, win, widget):
        px, py = self.skin.click_point(widget)
        return win[0] + px, win[1] + py

    def keeps_window_and_closes(self, x, player, first_id, win):
        """The player still shows the window first seen (it was not made
        anew), and its close button ends the player with status 1."""
        now = x.window("Quorrel #1")
        if now is None or now[0] != first_id:
            raise Failed(f"the window first seen was {first_id}, now it is "
                         f"{now[0] if now else 'gone'}: it was made anew")
        x.click(*self.at(win, "close"))
        return expect_exit(player, 1, "the close button")

    def holds_and_continues(self, x, win, pause, play, how, paused=None, playing=None):
        """pause() holds the elapsed time, lighting the pause button, and
        play() lets it count on; paused(held) and playing() check what else
        should follow each."""
        pause()
        wait_for(5, lambda: (self.sprite_lit(x, win, "pause"), "the pause button does not light"))
        held = self.wait_time(x, win, lambda t: True, "no time")
        time.sleep(2.3)
        still = self.time_shown(x, win)
        if still != held:
            raise Failed(f"while paused by {how} the time went from {fmt_time(held)} to {fmt_time(still)}")
        if paused:
            paused(held)
        play()
        if playing:
            playing()
        later = self.wait_time(x, win, lambda t: t > held, f"the time stays at {fmt_time(held)}", timeout=4)
        if later - held > 2:
            raise Failed(f"after play the time jumped from {fmt_time(held)} to {fmt_time(later)}")
        return f"held at {fmt_time(held)} for 2.3 s, then {fmt_time(later)}"


def main(description, runs, wine=False, left_out=None):
    """Runs each of `runs`, (name, body) pairs, in turn: body(suite) makes its
    checks. With `wine` the player is the Windows build's, run under Wine;
    `left_out` names the runs that do not apply there, with the reason for
    each. Returns the exit status, 1 when a check failed."""
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--packages", required=True, help="folder holding artwork.dat and tunes.rar")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--only", help="run only the runs whose names contain this")
    parser.add_argument("--skip", help="leave out the runs whose names contain this")
    if wine:
        parser.add_argument("--wine", metavar="PREFIX", required=True,
                            help="the player is a Windows program: run it under Wine in this prefix")
        parser.add_argument("--wine-arch", choices=sorted(PROGRAMS), required=True,
                            help="the prefix's width: win64 for the 64-bit build, win32 for the 32-bit one")
        parser.add_argument("--message-box", required=True,
                            help="the program that shows a reference message box")
        parser.add_argument("--windows-tool", required=True, help="the Windows build's quorrel-tool")
        parser.add_argument("--installer", required=True, help="the Windows build's installer")
    args = parser.parse_args()
    if not wine:
        args.wine = args.message_box = args.windows_tool = args.installer = None

    needed = ["Xvfb", "xdotool", "xwininfo", "xprop", "import", "convert", "display", "sox", "xcompmgr"]
    needed += ([*PROGRAMS[args.wine_arch]] if wine
               else ["openbox", "wmctrl", "playerctl", "dbus-daemon", "dbus-send"])
    for tool in needed:
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    if not os.environ.get("QUORREL_ARTWORK_PASSWORD"):
        print("FAIL: QUORREL_ARTWORK_PASSWORD is not set (CTest passes the build's setting)")
        return 1

    # The checks time what the player shows against the wall clock. On a busy
    # machine, runs of the suites take turns, and a suite (with the X server
    # and the player it starts) runs ahead of other work where it may.
    lock = open(os.path.join(tempfile.gettempdir(), "quorrel-e2e.lock"), "w")
    asked = time.monotonic()
    fcntl.flock(lock, fcntl.LOCK_EX)
    waited = time.monotonic() - asked
    if waited >= 1:
        print(f"waited {waited:.0f} s for another run of the suites to end", flush=True)
    try:
        os.nice(-10)
    except OSError:
        pass

    with tempfile.TemporaryDirectory(prefix="quorrel-e2e-") as workdir:
        try:
            suite = Suite(args, workdir)
        except Failed as e:
            print(f"FAIL setting up (the build's skin and playlist, Wine): {e}")
            return 1
        for name, reason in (left_out or {}).items():
            print(f"SKIP {name} under Wine: {reason}")
        try:
            for name, body in runs:
                if args.only and args.only not in name:
                    continue
                if args.skip and args.skip in name:
                    continue
                try:
                    body(suite)
                except Failed as e:
                    print(f"FAIL {name}: {e}")
                    suite.failures.append(name)
        finally:
            suite.close()
        if suite.failures:
            print(f"{len(suite.failures)} check(s) failed: {', '.join(suite.failures)}")
            return 1
        print("all checks passed")
        return 0
