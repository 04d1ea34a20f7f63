#!/usr/bin/env python3
"""The meters in step with the ear: a tune of loud beats after silence,
played through the sound library and its output to a sound server of the
run's own, by each road (the player's own output straight to the server,
and SDL's driver for it). The level the meters read, logged with its times
as it plays (harness/level_log.cpp), and the sound the server's sink played,
recorded from its monitor, begin each beat within 30 ms of each other, and
the playing position read when a beat is heard is the beat's time in the
tune, within 30 ms. Each run says the lags it measured.

The server is a parameter: SERVERS names the private servers a run can
start (each as harness/pulse.py's PulseServer: started with the scratch
folder and a name, with env, record() and stop()).

Usage: meters_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py); the environment variable QUORREL_LEVEL_LOG names
the level_log program.
"""

import array
import os
import subprocess
import sys
import threading
import time

from harness.capture import FRAME_BYTES, RATE
from harness.processes import Failed
from harness.pipewire import PipeWireServer
from harness.pulse import PulseServer
from harness.suite import main

SERVERS = {"PulseAudio": PulseServer, "PipeWire": PipeWireServer}
# The roads to the server: the player's own output, or SDL's driver for it.
ROADS = {"its own output": {}, "SDL": {"SDL_AUDIODRIVER": "pulseaudio"}}

AGREE = 0.030     # seconds
LOUD = 1000       # a sample above this sounds
LOUD_LEVEL = 2    # a level reading of a side at or above this sounds (full scale is about 64)
QUIET_BEFORE = 0.3  # a beat begins after this long without sound


class RecordingClock:
    """When each frame of a recording was played: a thread notes the
    recording's length against the monotonic clock every millisecond. A
    frame was played no later than any note that holds it, less the time of
    the frames recorded after it."""

    def __init__(self, recording):
        self.recording = recording
        self.notes = []
        self.running = True
        self.thread = threading.Thread(target=self.note)
        self.thread.start()

    def note(self):
        while self.running:
            self.notes.append((time.monotonic(), self.recording.size() // FRAME_BYTES))
            time.sleep(0.001)

    def stop(self):
        self.running = False
        self.thread.join()

    def played_at(self, frame):
        times = [t - (size - frame) / RATE for t, size in self.notes if size > frame]
        if not times:
            raise Failed(f"the recording never reached frame {frame}")
        return min(times)


def onsets(times_and_loudness):
    """The times at which something loud begins after QUIET_BEFORE of quiet,
    from (time, loud) pairs in order."""
    found, last_loud = [], None
    for t, loud in times_and_loudness:
        if loud:
            if last_loud is None or t - last_loud >= QUIET_BEFORE:
                found.append(t)
            last_loud = t
    return found


def sound_onsets(path, clock):
    with open(path, "rb") as f:
        samples = array.array("h", f.read())
    frames = ((i / RATE, max(abs(samples[2 * i]), abs(samples[2 * i + 1])) > LOUD)
              for i in range(len(samples) // 2))
    return [clock.played_at(round(seconds * RATE)) for seconds in onsets(frames)]


def read_log(path):
    """The beats' times in the tune, and the log's (time, level word,
    position) lines."""
    with open(path) as f:
        lines = f.read().splitlines()
    if not lines:
        raise Failed("level_log wrote nothing")
    beats = [float(v) for v in lines[0].split()]
    rows = [(float(t), int(level), float(position)) for t, level, position in (line.split() for line in lines[1:])]
    return beats, rows


def sounds(level):
    return max(level & 0xFFFF, level >> 16) >= LOUD_LEVEL


def position_at(rows, t):
    """The position the log read nearest before `t`, moved on to `t`."""
    before = [row for row in rows if row[0] <= t]
    if not before:
        raise Failed(f"the log begins after {t}")
    when, _, position = before[-1]
    return position + (t - when)


def in_step(heard, shown, beats, rows):
    if len(heard) != len(beats) or len(shown) != len(beats):
        raise Failed(f"{len(beats)} beats in the tune, {len(heard)} heard in the recording, "
                     f"{len(shown)} in the meters' levels")
    lags = [s - h for h, s in zip(heard, shown)]
    positions = [position_at(rows, h) - beat for h, beat in zip(heard, beats)]
    said = (f"the meters lag the sound by {', '.join(f'{1000 * lag:+.0f}' for lag in lags)} ms; "
            f"the position heard is off the beat by {', '.join(f'{1000 * p:+.0f}' for p in positions)} ms")
    if any(abs(v) > AGREE for v in lags + positions):
        raise Failed(f"not within {1000 * AGREE:.0f} ms: {said}")
    return said


def meters_run(suite, server_name, road):
    tag = f"{server_name}-{'sdl' if ROADS[road] else 'own'}".lower()
    server = SERVERS[server_name](suite.workdir, name=tag)
    try:
        recording_path = os.path.join(suite.workdir, f"{tag}.raw")
        clock = RecordingClock(server.record(recording_path))
        log = os.path.join(suite.workdir, f"{tag}-levels.txt")
        try:
            played = subprocess.run([os.environ["QUORREL_LEVEL_LOG"], log], env=dict(server.env, **ROADS[road]),
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
            time.sleep(0.2)  # the last beat reaches the recording
        finally:
            clock.stop()
        if played.returncode != 0:
            raise Failed(f"level_log ended with {played.returncode}: {played.stdout.decode(errors='replace')}")
        beats, rows = read_log(log)
        heard = sound_onsets(recording_path, clock)
        shown = onsets((t, sounds(level)) for t, level, _ in rows)
        return in_step(heard, shown, beats, rows)
    finally:
        server.stop()


def run_for(server_name, road):
    def body(suite):
        suite.check(f"through {server_name} by {road}, the meters' level and the playing position follow the "
                    f"sound within {1000 * AGREE:.0f} ms", meters_run, suite, server_name, road)
    return body


RUNS = [(f"{server_name.lower()}-{'sdl' if env else 'own'}", run_for(server_name, road))
        for server_name in SERVERS for road, env in ROADS.items()]

if __name__ == "__main__":
    sys.exit(main(__doc__, RUNS))
