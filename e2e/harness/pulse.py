"""A PulseAudio server of a run's own, and a recording of what it plays.

The server has null sinks (one, "null", unless told others), which consume
in real time (so that its clients are paced as by a sound card), and listens
on a socket of its own, with a runtime folder and home of its own: it meets
no other client, and the desktop's own server, if any, is left alone."""

import os
import signal
import subprocess

from harness.processes import Failed, stop_process, wait_for
from harness.sound_server import SINK, SoundServer, needs, null_sink_module


class PulseServer(SoundServer):
    """The server, started in `workdir/name`. `client_env` is what a client
    needs to meet it and only it (PULSE_SERVER, and a home and runtime
    folder of the server's own, where libpulse keeps its files); `env` is
    the whole environment of a client started from here."""

    def __init__(self, workdir, name="pulse", suspend_after=None, start=True, sinks=(SINK,), placeholder=False):
        """Without `start`, the server is only named (its socket, its client
        environment) until start() starts it. The first of `sinks` is the
        default. With `placeholder`, the server makes a placeholder sink
        (auto_null) while it has no other, as a desktop's does."""
        needs("pulseaudio", "pactl")
        super().__init__(os.path.join(workdir, name))
        runtime, home = os.path.join(self.folder, "run"), os.path.join(self.folder, "home")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        socket = os.path.join(self.folder, "pulse.sock")
        self.client_env = {"XDG_RUNTIME_DIR": runtime, "HOME": home, "PULSE_SERVER": f"unix:{socket}"}
        self.env = dict(os.environ, **self.client_env)
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        self.log_path = os.path.join(self.folder, "pulseaudio.log")
        self.process = None
        # -n: no configuration script, so nothing but these modules: no
        # suspension of an idle sink (the monitor's recording stays in real
        # time through silence) and no restored stream volumes (a stream
        # plays at full volume, its samples unchanged). With `suspend_after`
        # seconds, an idle sink is suspended after that long, as a desktop's
        # server does (after 5 s).
        # A null source, which PulseAudio takes for its default source over
        # any monitor: a recording of a sink's monitor is on no default
        # source, so that a change of the default sink does not move it.
        modules = [null_sink_module(sink) for sink in sinks] + ["module-null-source source_name=quiet"]
        modules.append(f"module-native-protocol-unix auth-anonymous=1 socket={socket}")
        if placeholder:
            modules.append("module-always-sink")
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

    def freeze(self, frozen):
        """Stops the server's process (SIGSTOP), or lets it go on (SIGCONT):
        frozen, its socket still takes connections but it answers nothing."""
        os.kill(self.process.pid, signal.SIGSTOP if frozen else signal.SIGCONT)

    def stop(self):
        self.stop_recording()
        if self.process and self.process.poll() is None:
            self.freeze(False)  # a frozen server takes the signal to end once it runs
            stop_process(self.process)
