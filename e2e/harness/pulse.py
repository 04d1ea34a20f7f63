"""A PulseAudio server of a run's own, and a recording of what it plays.

The server has one sink, a null sink that consumes in real time (so that its
clients are paced as by a sound card), and listens on a socket of its own,
with a runtime folder and home of its own: it meets no other client, and the
desktop's own server, if any, is left alone."""

import os
import shutil
import signal
import subprocess

from harness.capture import RATE, Capture
from harness.processes import Failed, stop_process, wait_for

SINK = "null"


def needs(*programs):
    """Fails when one of the PulseAudio programs is not installed."""
    for program in programs:
        if not shutil.which(program):
            raise Failed(f"{program} is not installed (scripts/install-deps.sh installs pulseaudio and "
                         f"pulseaudio-utils)")


class PulseServer:
    """The server, started in `workdir/name`. `client_env` is what a client
    needs to meet it and only it (PULSE_SERVER, and a home and runtime
    folder of the server's own, where libpulse keeps its files); `env` is
    the whole environment of a client started from here."""

    def __init__(self, workdir, name="pulse", suspend_after=None, start=True):
        """Without `start`, the server is only named (its socket, its client
        environment) until start() starts it."""
        needs("pulseaudio", "pactl")
        folder = os.path.join(workdir, name)
        runtime, home = os.path.join(folder, "run"), os.path.join(folder, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        socket = os.path.join(folder, "pulse.sock")
        self.client_env = {"XDG_RUNTIME_DIR": runtime, "HOME": home, "PULSE_SERVER": f"unix:{socket}"}
        self.env = dict(os.environ, **self.client_env)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log_path = os.path.join(folder, "pulseaudio.log")
        self.recorders = []
        self.process = None
        # -n: no configuration script, so nothing but these two modules: no
        # suspension of an idle sink (the monitor's recording stays in real
        # time through silence) and no restored stream volumes (a stream
        # plays at full volume, its samples unchanged). With `suspend_after`
        # seconds, an idle sink is suspended after that long, as a desktop's
        # server does (after 5 s).
        modules = [f"module-null-sink sink_name={SINK} rate={RATE}",
                   f"module-native-protocol-unix auth-anonymous=1 socket={socket}"]
        if suspend_after is not None:
            modules.append(f"module-suspend-on-idle timeout={suspend_after}")
        self.command = ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no"] + \
            [part for module in modules for part in ("-L", module)]
        if start:
            self.start()

    def start(self):
        """Starts the server (again, after stop(), on the same socket)."""
        self.process = subprocess.Popen(self.command, env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=open(self.log_path, "ab"))
        try:
            wait_for(10, lambda: (self.process.poll() is None and self.answers(),
                                  f"the private PulseAudio server did not answer: {self.log()}"))
        except Failed:
            self.stop()
            raise

    def answers(self):
        return subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read().strip()[-1000:] or "(nothing in its log)"

    def playback_streams(self):
        """The properties of each stream playing to the server (pactl list
        sink-inputs), a dict of name to value per stream."""
        listing = subprocess.run(["pactl", "list", "sink-inputs"], env=self.env, stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL).stdout.decode(errors="replace")
        streams = []
        for line in listing.splitlines():
            if line.startswith("Sink Input #"):
                streams.append({})
            elif streams and " = " in line:
                name, value = line.strip().split(" = ", 1)
                streams[-1][name] = value.strip('"')
        return streams

    def record(self, path):
        """Starts recording the null sink's monitor into `path`: the stream
        the sink plays, silence included, as 16-bit stereo at RATE, the
        format of the player's output. Returns it as a Capture, whose
        offsets stand for moments: where the recording had reached then."""
        needs("parec")
        # A short latency: the recording is written out within some
        # milliseconds of being played, so that its length tells the time.
        out = open(path, "wb")
        process = subprocess.Popen(
            ["parec", "-d", f"{SINK}.monitor", "--format=s16le", f"--rate={RATE}", "--channels=2", "--raw",
             "--latency-msec=10"], env=self.env, stdout=out, stderr=open(path + ".log", "wb"))
        out.close()
        self.recorders.append(process)
        recording = Capture(path)
        try:
            wait_for(5, lambda: (process.poll() is None and recording.size() > 0,
                                 "parec records nothing from the null sink's monitor"), interval=0.02)
        except Failed:
            stop_process(process)
            raise
        return recording

    def freeze(self, frozen):
        """Stops the server's process (SIGSTOP), or lets it go on (SIGCONT):
        frozen, its socket still takes connections but it answers nothing."""
        os.kill(self.process.pid, signal.SIGSTOP if frozen else signal.SIGCONT)

    def stop(self):
        for process in self.recorders:
            stop_process(process)
        self.recorders = []
        if self.process and self.process.poll() is None:
            self.freeze(False)  # a frozen server takes the signal to end once it runs
            stop_process(self.process)

