#!/usr/bin/env python3
"""The desktop's media controls (MPRIS over a private session bus, driven
with playerctl) and the keys beside them, also while the window is
minimised; without a session bus the player runs as before and says
nothing; a session bus that does not answer holds up neither the window
nor a quit, and once it answers the player is offered on it.

Usage: media_controls_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import os
import re
import signal
import subprocess
import sys
import threading
import time

from harness.bus import (NEXT, PAUSE, PLAYER, RAISE, SEEKED, SignalMonitor, call_answered, send_at_once, volume_call,
                         wait_listed)
from harness.processes import (Failed, SessionBus, bus_processes_on, expect_exit, read_log, run, stop_process,
                               wait_for)
from harness.suite import fmt_time, main
from harness.xserver import XServer
from media_order_run import order_run


class Controls:
    """playerctl asking the player on the run's bus, and the titles it
    should answer with."""

    def __init__(self, suite, x, bus):
        self.suite = suite
        self.env = dict(x.env, DBUS_SESSION_BUS_ADDRESS=bus.address)

    def ctl(self, *args):
        return run(["playerctl", "-p", "quorrel", *args], env=self.env).decode(errors="replace").strip()

    def parts(self, index):
        """The title and the artist of tune `index`, as the metadata has them."""
        m = re.fullmatch(r"(.*?) *\[([^\]]*)\]", self.suite.skin.titles[index])
        return (m.group(1), m.group(2)) if m else (self.suite.skin.titles[index], "")

    def wait_ctl(self, what, want, *args):
        got = {}

        def probe():
            try:
                got["value"] = self.ctl(*args)
            except Failed as e:
                return False, str(e)
            return got["value"] == want, f"playerctl {' '.join(args)} says \"{got['value']}\", not \"{want}\""
        wait_for(5, probe)
        return f"{what} \"{want}\""

    def wait_listed(self):
        wait_listed(self.env, 5)


def media_run(suite):
    """The desktop's media controls, driven with playerctl over a private
    session bus, and the keys, which do the same from the window."""
    bus = SessionBus()
    x = XServer(suite.workdir)
    try:
        player, _ = suite.start_player(x, suite.player_folder("media"), "media",
                                       {"DBUS_SESSION_BUS_ADDRESS": bus.address})
        controls = Controls(suite, x, bus)
        ctl, parts, wait_ctl = controls.ctl, controls.parts, controls.wait_ctl

        state = {}

        def offered():
            w = x.wait_window("Quorrel #1", player)
            state["id"] = w[0]
            state["win"] = x.geometry(w[0])[:2]
            suite.wait_title(x, state["win"], 0)
            controls.wait_listed()
            title, artist = parts(0)
            notes = [wait_ctl("title", title, "metadata", "title"),
                     wait_ctl("artist", artist, "metadata", "artist"),
                     wait_ctl("status", "Playing", "status")]
            length = int(ctl("metadata", "mpris:length"))
            if not 10_000_000 < length < 3_600_000_000:
                raise Failed(f"mpris:length is {length} microseconds")
            track = ctl("metadata", "mpris:trackid").strip("'")
            if not track.startswith("/"):
                raise Failed(f"mpris:trackid is \"{track}\"")
            return "; ".join(notes) + f"; length {length / 1e6:.1f} s; track {track}"
        if not suite.check("the player offers the media controls on the session bus", offered):
            return
        win = state["win"]

        def next_tune():
            ctl("next")
            suite.wait_title(x, win, 1)
            return "the skin shows the next title; " + wait_ctl("playerctl says", parts(1)[0], "metadata", "title")
        suite.check("playerctl next changes the title on the skin and in the metadata", next_tune)

        def paused_as_told(held):
            wait_ctl("status", "Paused", "status")
            position = float(ctl("position"))
            if abs(position - held) > 1:
                raise Failed(f"while paused the position is {position:.1f} s and the time {fmt_time(held)}")

        def hold_and_continue(pause, play, how):
            return suite.holds_and_continues(x, win, pause, play, how, paused_as_told,
                                             lambda: wait_ctl("status", "Playing", "status"))
        suite.check("playerctl pause and play hold and continue the time",
                    hold_and_continue, lambda: ctl("pause"), lambda: ctl("play"), "playerctl")

        def volume_quarter():
            ctl("volume", "0.25")
            suite.wait_volume_bar(x, win, 25)
            said = float(ctl("volume"))
            if abs(said - 0.25) > 1e-6:
                raise Failed(f"playerctl volume says {said}")
            return "a quarter of the volume bar lit; playerctl volume says 0.25"
        suite.check("playerctl volume 0.25 lights a quarter of the volume bar", volume_quarter)

        def set_volume(value):
            """Sets the Volume property over the bus with `value` as dbus-send
            reads a double (strtod: "nan" and "inf" too); returns the error
            the player answered, or None when it accepted."""
            return call_answered(bus.address, controls.env, *volume_call(value))

        def volume_values():
            done = []
            # Numbers beyond 0 to 1 are taken as its ends.
            for value, percent, said in (("1.5", 100, "1.000000"), ("-0.5", 0, "0.000000"),
                                         ("inf", 100, "1.000000"), ("0.25", 25, "0.250000")):
                error = set_volume(value)
                if error:
                    raise Failed(f"Volume {value} was answered with {error}")
                suite.wait_volume_bar(x, win, percent)
                wait_ctl("volume", said, "volume")
                done.append(f"{value} sets {percent} %")
            # Not a number is refused, and the volume stays as it was.
            for value in ("nan", "-nan"):
                error = set_volume(value)
                if error != "org.freedesktop.DBus.Error.InvalidArgs":
                    raise Failed(f"Volume {value} was answered with {error or 'success'}, not InvalidArgs")
                time.sleep(0.3)
                suite.wait_volume_bar(x, win, 25)
                wait_ctl("volume", "0.250000", "volume")
                done.append(f"{value} is refused with InvalidArgs and the volume stays 25 %")
            return "; ".join(done)
        suite.check("Volume set over the bus: numbers are clamped to 0 to 1, not a number is refused",
                    volume_values)

        suite.check("Space holds and continues the time as pause and play do",
                    hold_and_continue, lambda: x.key(state["id"], "space"),
                    lambda: x.key(state["id"], "space"), "Space")

        def arrows_step_tunes():
            x.key(state["id"], "Right")
            suite.wait_title(x, win, 2)
            wait_ctl("title", parts(2)[0], "metadata", "title")
            x.key(state["id"], "Left")
            suite.wait_title(x, win, 1)
            return "Right showed the third title, Left the second again; " + \
                wait_ctl("playerctl says", parts(1)[0], "metadata", "title")
        suite.check("Right and Left step to the next and previous tune", arrows_step_tunes)

        def seeks():
            monitor = SignalMonitor(bus.address, SEEKED)
            try:
                ctl("position", "30")
                shown = suite.wait_time(x, win, lambda t: 30 <= t <= 32, "the time does not show 0:30")
                position = float(ctl("position"))
                if not 29 <= position <= 33:
                    raise Failed(f"after playerctl position 30 the position is {position:.1f} s")
                announced = monitor.wait_position(lambda p: 29_000_000 <= p <= 33_000_000)
            finally:
                monitor.stop()
            said = [f"playerctl position 30: the time shows {fmt_time(shown)}, the position is {position:.1f} s, "
                    f"Seeked said {announced / 1e6:.1f} s"]
            before = suite.time_shown(x, win)
            if before is None:
                raise Failed("the time cannot be read before Shift+Right")
            x.key(state["id"], "shift+Right")
            after = suite.wait_time(x, win, lambda t: before + 5 <= t <= before + 7,
                                    f"Shift+Right from {fmt_time(before)} does not show 5 s later")
            said.append(f"Shift+Right: {fmt_time(before)} to {fmt_time(after)}")
            # The first tune's id while the second plays is stale: nothing
            # moves. Arguments of other types are refused.
            call = lambda *args: call_answered(bus.address, controls.env, *args)
            stale = call("org.mpris.MediaPlayer2.Player.SetPosition", "objpath:/org/quorrel/track/0", "int64:2000000")
            if stale is not None:
                raise Failed(f"SetPosition with a stale track id was answered with {stale}")
            time.sleep(1)
            kept = suite.time_shown(x, win)
            if kept is None or kept < after:
                raise Failed(f"SetPosition with a stale track id moved the time from {fmt_time(after)} "
                             f"to {fmt_time(kept)}")
            said.append(f"a stale track id moved nothing ({fmt_time(kept)})")
            for args in (["string:x"], ["double:5"], []):
                refused = call("org.mpris.MediaPlayer2.Player.Seek", *args)
                if refused != "org.freedesktop.DBus.Error.InvalidArgs":
                    raise Failed(f"Seek {' '.join(args)} was answered with {refused}")
            said.append("Seek with a string, a double or nothing: InvalidArgs")
            return "; ".join(said)
        suite.check("playerctl position and Shift+Right seek, and Seeked is announced", seeks)

        def volume_settles(percent):
            """The bar shows `percent` and, half a second later, the player
            still says so: a press lost stops short of it, one too many
            passes it by."""
            suite.wait_volume_bar(x, win, percent)
            time.sleep(0.5)
            return wait_ctl("playerctl says", f"{percent / 100:.6f}", "volume")

        def arrows_change_volume():
            x.key(state["id"], "Up")
            volume_settles(30)
            x.key(state["id"], "Down")
            x.key(state["id"], "Down")
            said = [f"Up 30 %, Down twice 20 %: {volume_settles(20)}"]
            # Presses sent with no delay between them, many within one
            # frame: each counts once, one a frame.
            for name, count, percent in (("Up", 2, 30), ("Up", 12, 90), ("Down", 15, 15)):
                x.key(state["id"], *[name] * count, delay=0)
                said.append(f"{count} x {name} at once {percent} %: {volume_settles(percent)}")
            return "; ".join(said)
        suite.check("Up and Down change the volume by 5", arrows_change_volume)

        def calls_at_once():
            send = lambda *calls: send_at_once(bus.address, controls.env, *calls)
            said = []
            # The arrows left the second tune playing.
            send(NEXT, NEXT, NEXT)
            suite.wait_title(x, win, 4)
            said.append("Next three times: the fifth title; " +
                        wait_ctl("playerctl says", parts(4)[0], "metadata", "title"))
            send(NEXT, volume_call(0.5))
            suite.wait_title(x, win, 5)
            suite.wait_volume_bar(x, win, 50)
            said.append("Next, Volume 0.5: the sixth title, half the volume bar; " +
                        wait_ctl("playerctl says", "0.500000", "volume"))
            send(NEXT, PAUSE)
            suite.wait_title(x, win, 6)
            said.append("Next, Pause: the seventh title; " + wait_ctl("playerctl says", "Paused", "status"))
            return "; ".join(said)
        suite.check("calls sent back to back are each performed, in order", calls_at_once)

        def stop_and_quit():
            ctl("stop")
            wait_ctl("status", "Stopped", "status")
            suite.wait_time(x, win, lambda t: t == 0, "the time is not 0:00 after stop")
            x.key_ending(state["id"], "Escape")
            return expect_exit(player, 0, "Escape")
        suite.check("playerctl stop rewinds; Escape still ends the player", stop_and_quit)
    finally:
        x.stop()
        bus.stop()


def minimised_run(suite):
    """Minimised, the player shows no frames and sleeps until something
    comes: the media controls still answer at once, and their commands act,
    paused (the sound output stopped) as playing."""
    bus = SessionBus()
    x = XServer(suite.workdir)
    try:
        x.window_manager()
        player, _ = suite.start_player(x, suite.player_folder("media-minimised"), "media-minimised",
                                       {"DBUS_SESSION_BUS_ADDRESS": bus.address})
        controls = Controls(suite, x, bus)

        def answers_while_minimised():
            w, win = suite.shown_with_title(x, player)
            controls.wait_listed()
            x.minimise(w[0])
            notes = [controls.wait_ctl("playing:", "Playing", "status")]
            controls.ctl("pause")
            notes.append(controls.wait_ctl("paused:", "Paused", "status"))
            held = float(controls.ctl("position"))
            time.sleep(2)  # the output stops once what it queued has played out
            still = float(controls.ctl("position"))
            if abs(still - held) > 0.5:
                raise Failed(f"paused and minimised the position went from {held:.1f} s to {still:.1f} s")
            controls.ctl("next")
            notes.append(controls.wait_ctl("next:", controls.parts(1)[0], "metadata", "title"))
            notes.append(controls.wait_ctl("and", "Playing", "status"))
            if "IsUnMapped" not in x.query("xwininfo", "-id", w[0]):
                raise Failed("the window was shown again meanwhile")
            x.restore(w[0])
            suite.wait_title(x, win, 1)
            return "; ".join(notes) + f"; position held at {held:.1f} s; shown again, the second title"
        suite.check("minimised, the media controls answer and their commands act", answers_while_minimised)

        def raised():
            w = x.shown_window("Quorrel #1")
            offered = run(["dbus-send", f"--bus={bus.address}", "--print-reply", *PLAYER,
                           "org.freedesktop.DBus.Properties.Get", "string:org.mpris.MediaPlayer2",
                           "string:CanRaise"], env=controls.env).decode()
            if "boolean true" not in offered:
                raise Failed(f"CanRaise is not true: {offered.strip()}")
            x.minimise(w[0])
            send_at_once(bus.address, controls.env, RAISE)
            wait_for(5, lambda: ("IsViewable" in x.query("xwininfo", "-id", w[0]),
                                 "after Raise the window is still minimised"))
            wait_for(5, lambda: (x.query("xdotool", "getactivewindow").strip() == str(int(w[0], 0)),
                                 "after Raise the window is shown but not active"))
            return "minimised, Raise showed the window again and made it the active one"
        suite.check("Raise restores a minimised window and activates it", raised)
    finally:
        x.stop()
        bus.stop()


# The window is up this soon although the bus does not answer; a quit takes
# at most half a second, checked with room for a busy machine.
FROZEN_BUS_WINDOW_SECONDS = 3
QUIT_SECONDS = 1.5


def quits_quickly(x, window, player, how):
    """Escape ends the player within QUIT_SECONDS; says how long it took."""
    asked = time.monotonic()
    x.key_ending(window, "Escape")
    try:
        status = player.wait(timeout=max(0.1, asked + QUIT_SECONDS - time.monotonic()))
    except subprocess.TimeoutExpired:
        raise Failed(f"{how}, the player is still running {QUIT_SECONDS} s after Escape")
    took = time.monotonic() - asked
    if status != 0:
        raise Failed(f"{how}, Escape ended the player with status {status}: {read_log(player)}")
    return f"{how}, Escape ended it in {took:.2f} s"


def start_on_frozen_bus(suite, x, bus, name):
    """Starts the player on `bus`, frozen first, and waits for its window
    with the first title: the process, the window and how long it took."""
    bus.freeze()
    started = time.monotonic()
    player, _ = suite.start_player(x, suite.player_folder(name), name, {"DBUS_SESSION_BUS_ADDRESS": bus.address})
    w = x.wait_window("Quorrel #1", player, timeout=FROZEN_BUS_WINDOW_SECONDS)
    shown = time.monotonic() - started
    suite.wait_title(x, x.geometry(w[0])[:2], 0, timeout=FROZEN_BUS_WINDOW_SECONDS)
    return player, w, f"the window was up {shown:.2f} s after the start, its title {time.monotonic() - started:.2f} s"


def frozen_bus_run(suite):
    """A session bus that takes connections but never answers (a stopped
    daemon) holds up neither the window nor a quit."""
    bus = SessionBus()
    x = XServer(suite.workdir)
    try:
        def window_and_quit():
            player, w, shown = start_on_frozen_bus(suite, x, bus, "frozen-bus")
            return f"{shown}; " + quits_quickly(x, w[0], player, "the bus still frozen")
        suite.check("with the session bus frozen the window comes at once and Escape ends the player",
                    window_and_quit)
    finally:
        x.stop()
        bus.stop()


def thawed_bus_run(suite):
    """Once a frozen bus answers again the player is offered on it; frozen
    again later, it holds up no quit."""
    bus = SessionBus()
    x = XServer(suite.workdir)
    try:
        state = {}

        def offered_after_thaw():
            player, w, shown = start_on_frozen_bus(suite, x, bus, "thawed-bus")
            state.update(player=player, id=w[0])
            time.sleep(1)
            bus.thaw()
            controls = Controls(suite, x, bus)
            controls.wait_listed()
            return f"{shown}; thawed, " + controls.wait_ctl("playerctl says", "Playing", "status")
        if not suite.check("a frozen bus thawed: the player is offered on it", offered_after_thaw):
            return

        def second_player():
            # The first, stopped, cannot answer the second's Raise: the
            # second starts as where none ran, after waiting for the answer.
            env = dict(x.env, SDL_AUDIODRIVER="dummy", DBUS_SESSION_BUS_ADDRESS=bus.address)
            folder = suite.player_folder("second-player")
            state["player"].send_signal(signal.SIGSTOP)
            try:
                second = x.spawn([os.path.join(folder, os.path.basename(suite.args.player))], env=env, cwd=folder,
                                 name="second-player")
                own = f"quorrel.instance{second.pid}"
                wait_listed(env, 10, own)
            finally:
                state["player"].send_signal(signal.SIGCONT)
            window = wait_for(5, lambda: next(((True, w[0]) for w in x.windows()
                                               if w[1] == "Quorrel #1" and w[0] != state["id"]),
                                              (False, "no second window")))
            x.key_ending(window, "Escape")
            return f"playerctl -l lists {own}; " + expect_exit(second, 0, "Escape")
        suite.check("a second player on the same bus, the first not answering, takes a name of its own",
                    second_player)

        def quit_frozen_later():
            bus.freeze()
            # Changes the player announces on the bus, which no one reads.
            x.key(state["id"], "Right", "Up", "Down")
            time.sleep(0.5)
            return quits_quickly(x, state["id"], state["player"], "the bus frozen again after it answered")
        suite.check("the bus frozen again later, Escape still ends the player at once", quit_frozen_later)
    finally:
        x.stop()
        bus.stop()


class ScreenSaverService:
    """testkit's stand-in for the desktop's screen saver on the run's bus
    (its path in QUORREL_SCREEN_SAVER_SERVICE, which CTest sets): the calls
    it was made, a line each."""

    def __init__(self, bus):
        program = os.environ.get("QUORREL_SCREEN_SAVER_SERVICE")
        if not program:
            raise Failed("QUORREL_SCREEN_SAVER_SERVICE does not name the screen saver service (CTest sets it)")
        self.process = subprocess.Popen([program, bus.address], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True)
        self.lines = []
        first = self.process.stdout.readline().strip()
        if first != "ready":
            stop_process(self.process)
            raise Failed(f"the screen saver service did not start: {first} {self.process.stderr.read()}")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.strip())

    def wait_calls(self, count):
        """The first `count` calls, once they have come."""
        def probe():
            if len(self.lines) >= count:
                return True, self.lines[:count]
            return False, f"the screen saver was called {len(self.lines)} times: {self.lines}"
        return wait_for(5, probe)

    def stop(self):
        stop_process(self.process)


def screen_saver_run(suite):
    """While the window exists the desktop's screen saver on the bus is held
    off; a window made anew lets go of its hold and takes another."""
    bus = SessionBus()
    x = XServer(suite.workdir)
    service = None
    try:
        service = ScreenSaverService(bus)
        player, _ = suite.start_player(x, suite.player_folder("screen-saver"), "screen-saver",
                                       {"DBUS_SESSION_BUS_ADDRESS": bus.address})
        state = {}
        path = "/org/freedesktop/ScreenSaver"

        def held():
            state["id"] = x.wait_window("Quorrel #1", player)[0]
            first = service.wait_calls(1)[0]
            m = re.fullmatch(rf"Inhibit (\d+) {path} Quorrel #1: Playing music", first)
            if not m:
                raise Failed(f"the screen saver was asked: {first}")
            state["cookie"] = m.group(1)
            return f"asked: {first}"
        if not suite.check("the window holds off the desktop's screen saver over the bus", held):
            return

        def made_anew():
            # A compositing manager starting makes the window anew, on the
            # layered path.
            x.spawn(["xcompmgr"], name="xcompmgr")
            calls = service.wait_calls(3)
            if calls[1] != f"UnInhibit {state['cookie']} {path}" or not calls[2].startswith("Inhibit "):
                raise Failed(f"the screen saver was asked: {calls}")
            time.sleep(0.5)
            if len(service.lines) != 3:
                raise Failed(f"the screen saver was asked more: {service.lines}")
            window = x.wait_window("Quorrel #1", player)[0]
            x.key_ending(window, "Escape")
            return f"then {calls[1]}; {calls[2]}; " + expect_exit(player, 0, "Escape")
        suite.check("a window made anew lets go of its hold and holds the screen saver off again", made_anew)
    finally:
        x.stop()
        if service:
            service.stop()
        bus.stop()


def no_bus_run(suite):
    """Without a session bus the player runs as before and says nothing."""
    x = XServer(suite.workdir)
    try:
        runtime = os.path.join(suite.workdir, "no-bus-runtime")
        os.makedirs(runtime, mode=0o700)
        env = {k: v for k, v in x.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        # The dummy output: the disk driver announces itself on stderr.
        env.update(XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="dummy")
        folder = suite.player_folder("no-bus")
        player = x.spawn([os.path.join(folder, os.path.basename(suite.args.player))], env=env,
                         cwd=folder, name="no-bus")

        def silent():
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            suite.wait_title(x, win, 0)
            suite.wait_time(x, win, lambda t: t >= 1, "the time does not count")
            # Nor does anything start a bus for it (libdbus would, for
            # SDL's input methods, through dbus-launch).
            started = bus_processes_on(env["DISPLAY"])
            if started:
                raise Failed(f"a session bus was started for the player: {', '.join(started)}")
            x.key_ending(w[0], "Escape")
            ended = expect_exit(player, 0, "Escape")
            said = read_log(player)
            if said:
                raise Failed(f"the player said: {said}")
            return f"it played and said nothing; {ended}"
        suite.check("without a session bus the player runs and says nothing", silent)
    finally:
        x.stop()


RUNS = [
    ("media", media_run),
    ("media-minimised", minimised_run),
    ("media-no-bus", no_bus_run),
    ("media-frozen-bus", frozen_bus_run),
    ("media-thawed-bus", thawed_bus_run),
    ("media-screen-saver", screen_saver_run),
    ("media-order", order_run),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
