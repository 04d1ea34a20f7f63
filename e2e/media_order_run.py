"""The media controls' repeat and shuffle choices and the metadata, on a
tune package whose first tune lasts 3 s (a run of the media controls'
suite)."""

import os
import urllib.parse

from harness.bus import SIGNALS, SignalMonitor, call_answered, wait_listed
from harness.processes import Failed, SessionBus, expect_exit, run, wait_for
from harness.suite import fmt_time
from harness.xserver import XServer
from sound_test import short_tune_folder

SHORT_ROWS = 25  # 3 s at 0.12 s a row
ICON = "share/icons/hicolor/256x256/apps/quorrel.png"


def property_call(name, value):
    return ["org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player", f"string:{name}",
            f"variant:{value}"]


def order_run(suite):
    bus = SessionBus()
    x = XServer(suite.workdir)
    monitor = None
    try:
        folder = short_tune_folder(suite, "media-order", rows=SHORT_ROWS)
        # The icon where an installation puts it beside PREFIX/bin.
        icon = os.path.join(os.path.dirname(folder), ICON)
        os.makedirs(os.path.dirname(icon))
        with open(icon, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
        env = dict(x.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
        monitor = SignalMonitor(bus.address, SIGNALS)
        player, _ = suite.start_player(x, folder, "media-order", {"DBUS_SESSION_BUS_ADDRESS": bus.address})
        # playerctl's answer; an object path loses the quotes it prints.
        ctl = lambda *args: run(["playerctl", "-p", "quorrel", *args], env=env).decode(errors="replace").strip().strip("'")
        state = {}

        def wait_said(want, *args, timeout=5):
            def probe():
                try:
                    said = ctl(*args)
                except Failed as e:
                    return False, str(e)
                return said == want, f"playerctl {' '.join(args)} says \"{said}\", not \"{want}\""
            wait_for(timeout, probe)

        def metadata():
            w = x.wait_window("Quorrel #1", player)
            state["id"], state["win"] = w[0], x.geometry(w[0])[:2]
            suite.wait_title(x, state["win"], 0)
            wait_listed(env, 5)
            url = "file://" + urllib.parse.quote(os.path.realpath(icon))
            want = {"mpris:trackid": "/org/quorrel/track/0", "xesam:album": "Quorrel #1",
                    "xesam:trackNumber": "1", "mpris:artUrl": url}
            for key, value in want.items():
                wait_said(value, "metadata", key)
            length = int(ctl("metadata", "mpris:length"))
            if not 2_800_000 <= length <= 3_200_000:
                raise Failed(f"the 3 s tune's mpris:length is {length} microseconds")
            if not ctl("metadata", "xesam:title"):
                raise Failed("the title is empty")
            return f"{', '.join(f'{k} {v}' for k, v in want.items())}; mpris:length {length}"
        if not suite.check("the metadata names the track, its number, the album and the icon", metadata):
            return
        win = state["win"]

        def repeat_track():
            ctl("loop", "Track")
            wait_said("Track", "loop")
            seen = len(monitor.positions())
            said = []
            for play in range(3):
                monitor.wait_position(lambda p: p == 0, after=seen, timeout=8)
                seen = len(monitor.positions())
                shown = suite.wait_time(x, win, lambda t: t <= 1, f"restart {play + 1} does not show 0:00")
                suite.wait_title(x, win, 0)
                said.append(fmt_time(shown))
            if ctl("metadata", "mpris:trackid") != "/org/quorrel/track/0":
                raise Failed("another tune plays")
            if not monitor.changed("LoopStatus"):
                raise Failed("no PropertiesChanged named LoopStatus")
            return f"the 3 s tune started again three times, the time then {', '.join(said)}; LoopStatus announced"
        suite.check("playerctl loop Track: the tune starts again with the clock at 0:00", repeat_track)

        def no_repeat():
            ctl("loop", "None")
            wait_said("None", "loop")
            ctl("previous")
            suite.wait_title(x, win, 8)
            length = int(ctl("metadata", "mpris:length"))
            ctl("position", str(max(length // 1_000_000 - 2, 0)))
            wait_said("Stopped", "status", timeout=10)
            suite.wait_title(x, win, 0)
            shown = suite.wait_time(x, win, lambda t: t == 0, "stopped, the time is not 0:00")
            wait_said("/org/quorrel/track/0", "metadata", "mpris:trackid")
            return f"after the last tune: stopped on the first, the time {fmt_time(shown)}"
        suite.check("playerctl loop None: after the last tune the player stops on the first", no_repeat)

        def refused():
            said = []
            for name, value in (("LoopStatus", "string:Sometimes"), ("LoopStatus", "int32:1"),
                                ("Shuffle", "string:On"), ("Shuffle", "double:1")):
                error = call_answered(bus.address, env, *property_call(name, value))
                if error != "org.freedesktop.DBus.Error.InvalidArgs":
                    raise Failed(f"{name} {value} was answered with {error or 'success'}")
                said.append(f"{name} {value}")
            wait_said("None", "loop")
            wait_said("Off", "shuffle")
            return "InvalidArgs for " + ", ".join(said) + "; the choices stay"
        suite.check("LoopStatus and Shuffle of a wrong type or value are refused", refused)

        def shuffled():
            ctl("shuffle", "On")
            wait_said("On", "shuffle")
            tracks = []
            for i in range(9):
                seen = len(monitor.positions())
                before = ctl("metadata", "mpris:trackid")
                ctl("next")
                wait_for(5, lambda: (ctl("metadata", "mpris:trackid") != before, f"Next {i + 1} changed no tune"))
                tracks.append(ctl("metadata", "mpris:trackid").rsplit("/", 1)[-1])
                monitor.wait_position(lambda p: 0 <= p < 2_000_000, after=seen)
            if len(set(tracks)) != 9:
                raise Failed(f"nine Nexts visited {tracks}")
            if not monitor.changed("Shuffle"):
                raise Failed("no PropertiesChanged named Shuffle")
            ctl("shuffle", "Off")
            wait_said("Off", "shuffle")
            return f"nine Nexts visited the tunes {' '.join(tracks)}, each followed by Seeked near 0 s"
        suite.check("playerctl shuffle On: nine Nexts visit nine different tunes, each with Seeked", shuffled)

        x.key_ending(state["id"], "Escape")
        expect_exit(player, 0, "Escape")
    finally:
        if monitor:
            monitor.stop()
        x.stop()
        bus.stop()

