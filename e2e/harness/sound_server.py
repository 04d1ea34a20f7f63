"""What a client asks of a sound server that speaks PulseAudio's protocol
(PulseAudio itself, or PipeWire's server of that protocol), through pactl
and parec: whether it answers, its sinks, the streams playing to it, and a
recording of what a sink plays. The servers themselves, and how they start,
are harness/pulse.py's and harness/pipewire.py's."""

import os
import shutil
import subprocess

from harness.capture import RATE, Capture
from harness.processes import Failed, stop_process, wait_for

SINK = "null"


def needs(*programs):
    """Fails when one of the programs is not installed."""
    for program in programs:
        if not shutil.which(program):
            raise Failed(f"{program} is not installed (scripts/install-deps.sh installs it)")


def null_sink_module(name):
    """The module that makes a null sink `name`: it consumes in real time,
    so that its clients are paced as by a sound card, at the player's rate."""
    return f"module-null-sink sink_name={name} rate={RATE}"


class SoundServer:
    """The client side of a server; `env` is the whole environment of a
    client started from here, `client_env` what a client needs to meet the
    server and only it, `log_path` the server's log."""

    def __init__(self, folder):
        self.folder = folder
        self.recorders = []
        self.env = {}
        self.client_env = {}
        self.log_path = os.path.join(folder, "server.log")

    def pactl(self, *args):
        """pactl's answer to `args`; fails with what it said when it fails."""
        result = subprocess.run(["pactl", *args], env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=10)
        if result.returncode != 0:
            raise Failed(f"pactl {' '.join(args)} failed: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode(errors="replace")

    def answers(self):
        return subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def log(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read().strip()[-1000:] or "(nothing in its log)"
        except OSError:
            return "(no log)"

    def playback_streams(self):
        """Each stream playing to the server (pactl list sink-inputs), a dict
        per stream: its properties by name ("media.name"), its fields by
        name ("Sink", the sink's index, and "Corked", yes or no), and
        "index", the stream's own."""
        return self.listing("sink-inputs", "Sink Input #")

    def listing(self, kind, heading):
        """pactl list `kind`, each entry (which begins with `heading` and its
        index) a dict as playback_streams gives it."""
        entries = []
        for line in self.pactl("list", kind).splitlines():
            if line.startswith(heading):
                entries.append({"index": line[len(heading):].strip()})
            elif entries and " = " in line:
                name, value = line.strip().split(" = ", 1)
                entries[-1][name] = value.strip('"')
            elif entries and line.startswith("\t") and not line.startswith("\t\t") and ": " in line:
                name, value = line.strip().split(": ", 1)
                entries[-1][name] = value
        return entries

    def sinks(self):
        """The server's sinks: index to (name, state), the state as pactl
        says it (RUNNING, IDLE or SUSPENDED)."""
        found = {}
        for line in self.pactl("list", "short", "sinks").splitlines():
            fields = line.split("\t")
            if len(fields) >= 5:
                found[fields[0]] = (fields[1], fields[4])
        return found

    def sink_of(self, stream):
        """The name of the sink `stream` (as playback_streams gives it) plays to."""
        return self.sinks().get(stream.get("Sink"), ("(none)", ""))[0]

    def sink_state(self, name):
        return next((state for sink, state in self.sinks().values() if sink == name), None)

    def default_sink(self):
        return self.pactl("get-default-sink").strip()

    def add_sink(self, name):
        self.pactl("load-module", *null_sink_module(name).split())
        wait_for(5, lambda: (self.sink_state(name) is not None, f"the sink {name} did not appear"))

    def remove_sink(self, name):
        """Unloads the module that made the sink `name`."""
        for line in self.pactl("list", "short", "modules").splitlines():
            fields = line.split("\t")
            if len(fields) >= 3 and fields[1] == "module-null-sink" and f"sink_name={name}" in fields[2].split():
                self.pactl("unload-module", fields[0])
                wait_for(5, lambda: (self.sink_state(name) is None, f"the sink {name} is still there"))
                return
        raise Failed(f"no module made the sink {name}")

    def record(self, path, sink=SINK):
        """Starts recording the monitor of `sink` into `path`: the stream the
        sink plays, silence included, as 16-bit stereo at RATE, the format
        of the player's output. Returns it as a Capture, whose offsets stand
        for moments: where the recording had reached then."""
        needs("parec")
        # A short latency: the recording is written out within some
        # milliseconds of being played, so that its length tells the time.
        # It stays on that monitor: PipeWire's session manager moves a
        # stream that connected to the default device's along with the
        # default, but not one that asks never to be moved (PulseAudio,
        # which moves one on the default source, is kept from it by a
        # default source of its own, harness/pulse.py).
        out = open(path, "wb")
        process = subprocess.Popen(
            ["parec", "-d", f"{sink}.monitor", "--format=s16le", f"--rate={RATE}", "--channels=2", "--raw",
             "--latency-msec=10", "--property=node.dont-reconnect=true"], env=self.env, stdout=out, stderr=open(path + ".log", "wb"))
        out.close()
        self.recorders.append(process)
        recording = Capture(path)
        try:
            wait_for(5, lambda: (process.poll() is None and recording.size() > 0,
                                 f"parec records nothing from the sink {sink}'s monitor"), interval=0.02)
        except Failed:
            stop_process(process)
            raise
        return recording

    def stop_recording(self):
        for process in self.recorders:
            stop_process(process)
        self.recorders = []
