"""A PipeWire of a run's own, serving PulseAudio's protocol, as Debian's
desktops run it: the core (pipewire), its session manager (wireplumber) and
its PulseAudio server (pipewire-pulse), with null sinks made through that
server as on PulseAudio.

Private: the three processes have a runtime folder, a home and a
configuration folder of their own, and a session bus of their own (the
session manager wants one); no systemd unit starts them and nothing of the
machine's own sound is touched: the session manager looks for no sound card,
Bluetooth device or camera, and the core, which has no X display, rings no
bell. The graph runs at the player's rate, so that what a sink's monitor
records is the player's samples, not a resampling of them. Its idle sinks
are suspended after some seconds, as on a desktop."""

import os
import signal
import subprocess

from harness.capture import RATE
from harness.processes import Failed, SessionBus, stop_process, wait_for
from harness.sound_server import SINK, SoundServer, needs

# A drop-in of the core's configuration: the graph's rate.
CORE_SETTINGS = f"""context.properties = {{
    default.clock.rate = {RATE}
    default.clock.allowed-rates = [ {RATE} ]
}}
"""

# The session manager's choice of what it loads: Debian's, without the
# monitors of sound cards, Bluetooth devices and cameras.
SESSION_MAIN = """load_module("metadata")
default_access.enable()
device_defaults.enable()
stream_defaults.enable()
load_script("intended-roles.lua")
load_script("suspend-node.lua")
"""

PROGRAMS = ("pipewire", "wireplumber", "pipewire-pulse")


class PipeWireServer(SoundServer):
    """The server, started in `workdir/name`, with a null sink for each of
    `sinks`, the first the default. `rate` is the graph's (None: PipeWire's
    own default, as on a desktop)."""

    def __init__(self, workdir, name="pipewire-server", sinks=(SINK,), start=True, rate=RATE):
        needs(*PROGRAMS, "pactl")
        super().__init__(os.path.join(workdir, name))
        runtime, home, config = (os.path.join(self.folder, part) for part in ("run", "home", "config"))
        os.makedirs(runtime, mode=0o700)
        os.makedirs(home)
        self.write(config, "pipewire/pipewire.conf.d/quorrel.conf", CORE_SETTINGS if rate else "")
        self.write(config, "wireplumber/main.lua.d/90-enable-all.lua", SESSION_MAIN)
        self.write(config, "wireplumber/bluetooth.lua.d/90-enable-all.lua", "")
        self.client_env = {"XDG_RUNTIME_DIR": runtime, "HOME": home,
                           "PULSE_SERVER": "unix:" + os.path.join(runtime, "pulse", "native")}
        self.env = dict(os.environ, **self.client_env)
        for name_ in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "PIPEWIRE_REMOTE"):
            self.env.pop(name_, None)
        self.server_env = dict(self.env, XDG_CONFIG_HOME=config, XDG_STATE_HOME=os.path.join(home, "state"),
                               XDG_DATA_HOME=os.path.join(home, "data"))
        self.log_path = os.path.join(self.folder, "pipewire.log")
        self.sink_names = sinks
        self.processes = []
        self.bus = None
        if start:
            self.start()

    @staticmethod
    def write(config, path, text):
        path = os.path.join(config, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def start(self):
        """Starts the three processes and makes the sinks (again, after
        stop(), on the same sockets): once the default sink is the first."""
        try:
            self.bus = SessionBus()
            env = dict(self.server_env, DBUS_SESSION_BUS_ADDRESS=self.bus.address)
            socket = os.path.join(self.client_env["XDG_RUNTIME_DIR"], "pipewire-0")
            for program in PROGRAMS:
                log = open(self.log_path, "ab")
                self.processes.append(subprocess.Popen([program], env=env, stdout=log, stderr=log))
                log.close()
                if program == "pipewire":
                    wait_for(10, lambda: (os.path.exists(socket), f"pipewire made no socket: {self.log()}"))
            wait_for(10, lambda: (self.running() and self.answers(),
                                  f"the private PipeWire did not answer: {self.log()}"))
            for sink in self.sink_names:
                self.add_sink(sink)
            wait_for(10, lambda: (self.default_sink() == self.sink_names[0],
                                  f"the default sink is {self.default_sink()}, not {self.sink_names[0]}"))
        except Failed:
            self.stop()
            raise

    def running(self):
        ended = [program for program, p in zip(PROGRAMS, self.processes) if p.poll() is not None]
        if ended:
            raise Failed(f"{', '.join(ended)} ended: {self.log()}")
        return True

    def pids(self):
        """The process ids of the core, the session manager and the
        PulseAudio server."""
        return [p.pid for p in self.processes]

    def freeze(self, frozen):
        for p in self.processes:
            os.kill(p.pid, signal.SIGSTOP if frozen else signal.SIGCONT)

    def stop(self):
        self.stop_recording()
        for process in reversed(self.processes):
            if process.poll() is None:
                os.kill(process.pid, signal.SIGCONT)
                stop_process(process)
        self.processes = []
        if self.bus:
            self.bus.stop()
            self.bus = None
