#!/usr/bin/env python3
"""The player's own output through the sound servers of today's Linux
desktops, each a private one of the run's: PipeWire with its PulseAudio
server, played through as PulseAudio is (the music the disk driver's
capture gives, pause corking the stream and leaving the sink idle, volume, a
tune change, the server restarted); and on each server, PulseAudio and
PipeWire, sinks that come and go: the default changed mid-tune (the sound
follows within a second, unless the stream was moved by hand), the playing
sink unloaded (the sound goes on at the other), and no sink left but the
placeholder a desktop's server makes (the music stands, as with no sound
device, and goes on from there at the sink that appears).

Usage: sound_servers_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import os
import sys
import time
from functools import partial

from harness.capture import BYTES_PER_SECOND, FRAME_BYTES, MUSIC_RMS
from harness.pipewire import PipeWireServer
from harness.processes import Failed, wait_for
from harness.pulse import PulseServer
from harness.skin import START_VOLUME, WIDGETS
from harness.suite import main
from sound_test import disk_driver_music, first_tune_through, music_reaches, switch, volume_in_proportion

# The output's latency: three blocks of 2048 frames (audio/pulse_output.cpp).
LATENCY = 3 * 2048 / 44100


def our_stream(server):
    """The player's stream on `server`, as playback_streams gives it."""
    streams = server.playback_streams()
    if len(streams) != 1:
        raise Failed(f"the server plays {len(streams)} streams, not the player's one")
    return streams[0]


def corked_and_idle(suite, p, server):
    """Paused, the stream is corked and the sink goes idle, then is
    suspended; played, the stream plays and the sink runs again. Nothing
    records the sink's monitor meanwhile: PipeWire reports a sink whose
    monitor is recorded as running while a corked stream is linked to it."""
    server.stop_recording()
    sink = server.sink_names[0]

    def state():
        return our_stream(server).get("Corked"), server.sink_state(sink)
    p.x.click(*suite.at(p.win, "pause"))
    wait_for(3, lambda: (state() == ("yes", "IDLE"), f"paused, corked and the sink's state are {state()}"))
    # The session manager suspends a sink idle for 5 s.
    wait_for(9, lambda: (state() == ("yes", "SUSPENDED"), f"paused, corked and the sink's state are {state()}"))
    p.x.click(*suite.at(p.win, "play"))
    wait_for(5, lambda: (state() == ("no", "RUNNING"), f"played again, corked and the sink's state are {state()}"))
    return "paused: corked, the sink IDLE, then SUSPENDED; played: uncorked, the sink RUNNING"


def set_volume(suite, p, percent):
    """Clicks the volume bar at `percent`."""
    bar_left, bar_top = WIDGETS["volume"][1], WIDGETS["volume"][2]
    bar = suite.skin.sprites["volume"]
    p.x.click(p.win[0] + bar_left + (percent * bar.width + 99) // 100, p.win[1] + bar_top + bar.height // 2)
    suite.wait_volume_bar(p.x, p.win, percent)


def survives_restart(suite, p, server):
    """The server stopped and started again on the same socket: the music
    reaches its sink again."""
    set_volume(suite, p, START_VOLUME)
    server.stop()
    time.sleep(1)
    server.start()
    p.capture = server.record(os.path.join(suite.workdir, "pipewire-after-restart.raw"))
    # The output connects again every three seconds.
    return music_reaches(p.capture, 0, 8)


def pipewire_run(suite):
    """The player as on a Debian desktop, playing to PipeWire's PulseAudio
    server, through what the buttons do and a restart of the server."""
    server = PipeWireServer(suite.workdir)
    x = None
    try:
        x = suite.x_server()
        p = first_tune_through(suite, x, server, "PipeWire")
        if not p:
            return
        if suite.check("through PipeWire, next shows the second title and plays other music",
                       switch, suite, p, "next", 1, None, (0,)):
            suite.check("through PipeWire, previous returns to the first title and its music",
                        switch, suite, p, "previous", 0, 0, (1,))
        suite.check("through PipeWire, the volume bar sets loudness in proportion; its left edge silences",
                    volume_in_proportion, suite, p)
        suite.check("through PipeWire, a restart of the server is survived: the music comes back",
                    survives_restart, suite, p, server)
        suite.check("through PipeWire, pause corks the stream and the sink goes idle, then is suspended; "
                    "play runs it again", corked_and_idle, suite, p, server)
        suite.check("through PipeWire, the window keeps its id; the close button ends the player with status 1",
                    suite.keeps_window_and_closes, x, p.player, p.id, p.win)
    finally:
        if x:
            x.stop()
        server.stop()


class Sinks:
    """The player playing to `server`'s sinks, each sink's monitor recorded."""

    def __init__(self, suite, server, names):
        self.suite, self.server = suite, server
        self.recordings = {name: self.record(name) for name in names}

    def record(self, name):
        folder = os.path.basename(self.server.folder)
        return self.server.record(os.path.join(self.suite.workdir, f"{folder}-{name}.raw"), name)

    def sounding(self, name, seconds=0.5):
        """The last `seconds` the sink `name` played sound."""
        recording = self.recordings[name]
        length = int(seconds * BYTES_PER_SECOND) // FRAME_BYTES * FRAME_BYTES
        return recording.rms(recording.size() - length, length) > MUSIC_RMS


def follows_default(sinks, old, new):
    """The default sink changed from `old` to `new`: the music arrives at
    `new` within a second and leaves `old`."""
    server, to = sinks.server, sinks.recordings[new]
    since = to.size()
    server.pactl("set-default-sink", new)
    begin = to.first_sound(since, timeout=5)
    lag = (begin - since) / BYTES_PER_SECOND
    if lag > 1:
        raise Failed(f"the music reached {new} {lag:.2f} s after the default changed")
    time.sleep(0.5)
    if sinks.sounding(old):
        raise Failed(f"the music still sounds at {old}")
    on = server.sink_of(our_stream(server))
    if on != new:
        raise Failed(f"the stream plays to {on}")
    return f"the music reached {new} {lag * 1000:.0f} ms after the default changed, and left {old}"


def stays_where_moved(sinks, moved_to, default):
    """Moved by hand to `moved_to`, the stream stays there when the default
    changes to `moved_to` and back to `default`."""
    server = sinks.server
    server.pactl("move-sink-input", our_stream(server)["index"], moved_to)
    wait_for(5, lambda: (sinks.sounding(moved_to), f"the music does not sound at {moved_to} once moved"))
    server.pactl("set-default-sink", moved_to)
    server.pactl("set-default-sink", default)
    time.sleep(1.5)
    on = server.sink_of(our_stream(server))
    if on != moved_to or not sinks.sounding(moved_to) or sinks.sounding(default):
        raise Failed(f"1.5 s after the default changed to {default}, the stream plays to {on}")
    return f"1.5 s after the default changed to {default}, the music still sounds at {moved_to} only"


def goes_on_at_other(sinks, playing, other):
    """The sink `playing` unloaded, the music goes on at `other`, with a
    silence between the two no longer than the output's latency."""
    gone, to = sinks.recordings[playing], sinks.recordings[other]
    gone_at, since = gone.size(), to.size()
    sinks.server.remove_sink(playing)
    begin = to.first_sound(since, timeout=5)
    # The recording of the sink that went ends with it: what of it sounded
    # after the unload came before the other's.
    data = gone.read(gone_at, max(0, gone.size() - gone_at))
    sounded = len(data.rstrip(b"\0")) // FRAME_BYTES * FRAME_BYTES
    gap = (begin - since - sounded) / BYTES_PER_SECOND
    if gap > LATENCY:
        raise Failed(f"the music went silent for {gap * 1000:.0f} ms, over the latency of {LATENCY * 1000:.0f} ms")
    level = to.rms(begin, BYTES_PER_SECOND // 2)
    if level < MUSIC_RMS:
        raise Failed(f"at {other} the recording has RMS {level:.4f}")
    return f"the music went on at {other} after {max(gap, 0) * 1000:.0f} ms of silence (RMS {level:.3f})"


def position_of(reference, recording, start, length, what):
    """Where in `reference`, the tune as the disk driver takes it, the
    `length` bytes of `recording` from `start` stand, in bytes."""
    found = reference.find(recording.read(start, length))
    if found < 0:
        raise Failed(f"the music {what} is not the tune's as the disk driver takes it")
    return found


def back_where_it_stood(sinks, reference, last, new):
    """The last sink unloaded, the server has only its placeholder sink,
    which nobody hears: the music stands, as with no sound device, and goes
    on from there at a sink made 2 s later, within 5 s (the output looks
    for a server's sink every three)."""
    gone = sinks.recordings[last]
    sinks.server.remove_sink(last)
    time.sleep(2)
    sinks.server.add_sink(new)
    came = sinks.recordings[new] = sinks.record(new)
    detail = music_reaches(came, 0, 5)
    # The last music the sink that went played, and the first the new one
    # plays: a block of each, placed in the tune.
    block = 2048 * FRAME_BYTES
    last_sound = len(gone.read(0, gone.size()).rstrip(b"\0")) // FRAME_BYTES * FRAME_BYTES
    stood = position_of(reference, gone, last_sound - block, block, f"{last} played last") + block
    began = came.first_sound(0)
    went_on = position_of(reference, came, began, block, f"{new} played first")
    skipped = (went_on - stood) / BYTES_PER_SECOND
    # What the server held for the sink that went is lost with it (at most
    # the output's latency), and the music plays on into the placeholder
    # until the output learns of the move: half a second leaves a busy
    # machine room, and a player that played on would skip the 2 s.
    if not 0 <= skipped <= 0.5:
        raise Failed(f"the music went on {skipped:+.2f} s of the tune away from where it stood")
    return f"{detail}, {skipped * 1000:.0f} ms of the tune on from where it stood"


def devices_run(suite, kind, make_server):
    """On the server `make_server` makes, with two null sinks, a and b: the
    default changed, the stream moved by hand, the playing sink unloaded,
    the last one unloaded and another made. The tune as the disk driver
    takes it places what the sinks play in it."""
    server = make_server(suite.workdir, name=f"{kind}-server", sinks=("a", "b"))
    x = None
    try:
        x = suite.x_server()
        reference = disk_driver_music(suite, x, 30, f"{kind}-reference")
        sinks = Sinks(suite, server, ("a", "b"))
        player, _ = suite.start_player(x, suite.player_folder(f"{kind}-devices"), f"{kind}-devices",
                                       env_extra=server.client_env, disk_driver=False)
        w, win = suite.shown_with_title(x, player)
        if not suite.check(f"on {kind}, the music plays to the default sink, a", music_reaches,
                           sinks.recordings["a"], 0, 5):
            return
        if not suite.check(f"on {kind}, the default sink changed to b mid-tune, the music follows within a second",
                           follows_default, sinks, "a", "b"):
            return
        suite.check(f"on {kind}, moved by hand to a, the stream stays there when the default changes",
                    stays_where_moved, sinks, "a", "b")
        suite.check(f"on {kind}, the playing sink unloaded, the music goes on at the other within the latency",
                    goes_on_at_other, sinks, "a", "b")
        suite.check(f"on {kind}, with no sink left, the music stands, and goes on from there when a sink appears",
                    back_where_it_stood, sinks, reference, "b", "c")
        suite.check(f"on {kind}, the close button ends the player with status 1",
                    suite.keeps_window_and_closes, x, player, w[0], win)
    finally:
        if x:
            x.stop()
        server.stop()


RUNS = [
    ("pipewire", pipewire_run),
    ("devices-pulseaudio", lambda suite: devices_run(suite, "PulseAudio", partial(PulseServer, placeholder=True))),
    ("devices-pipewire", lambda suite: devices_run(suite, "PipeWire", PipeWireServer)),
]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
