"""Calls to the player's media controls over a session bus, made with
dbus-send."""

import re
import subprocess
import threading
import time

from harness.processes import Failed, run, stop_process, wait_for

PLAYER = ["--dest=org.mpris.MediaPlayer2.quorrel", "/org/mpris/MediaPlayer2"]
NEXT = ["org.mpris.MediaPlayer2.Player.Next"]
PAUSE = ["org.mpris.MediaPlayer2.Player.Pause"]
PLAY = ["org.mpris.MediaPlayer2.Player.Play"]
RAISE = ["org.mpris.MediaPlayer2.Raise"]
# The signals the player sends from its object: Seeked alone, or every one
# (PropertiesChanged too).
SEEKED = "type='signal',interface='org.mpris.MediaPlayer2.Player',member='Seeked'"
SIGNALS = "type='signal',path='/org/mpris/MediaPlayer2'"


def volume_call(value):
    """The call that sets the Volume property to `value`."""
    return ["org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player", "string:Volume",
            f"variant:double:{value}"]


def send_at_once(address, env, *calls):
    """Sends the calls one after the other, none waiting for the player's
    answer to the one before (dbus-send asks for no reply)."""
    for call in calls:
        result = subprocess.run(["dbus-send", f"--bus={address}", "--type=method_call", *PLAYER, *call],
                                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=10)
        if result.returncode != 0:
            raise Failed(f"dbus-send {' '.join(call)} failed: {result.stderr.decode().strip()}")


def call_answered(address, env, *call):
    """Makes the call and waits for the answer: None when the player
    accepted it, else the name of the error it answered with."""
    result = subprocess.run(["dbus-send", f"--bus={address}", "--print-reply", *PLAYER, *call],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
    if result.returncode == 0:
        return None
    said = result.stderr.decode(errors="replace").strip()
    error = re.match(r"Error (\S+?):", said)
    if not error:
        raise Failed(f"dbus-send {' '.join(call)} failed: {said}")
    return error.group(1)


def wait_listed(env, timeout, name="quorrel"):
    """Waits until playerctl, on the bus `env` names, lists the player `name`."""
    wait_for(timeout, lambda: (name in run(["playerctl", "-l"], env=env).decode().split(),
                               f"playerctl -l does not list {name}"))


class SignalMonitor:
    """dbus-monitor watching the bus at `address` for the signals `rule`
    matches."""

    def __init__(self, address, rule):
        self.process = subprocess.Popen(["dbus-monitor", "--address", address, rule],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        # dbus-monitor names itself on the bus once it listens.
        time.sleep(0.5)

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.decode(errors="replace"))

    def positions(self):
        """The positions the Seeked signals seen so far carried, in order."""
        said, seeked = [], False
        for line in list(self.lines):
            if line.startswith("signal "):
                seeked = "member=Seeked" in line
            m = re.search(r"int64 (-?\d+)", line)
            if seeked and m:
                said.append(int(m.group(1)))
        return said

    def wait_position(self, accept, after=0, timeout=5):
        """The position a Seeked signal carried, after the first `after`
        seen, that `accept` takes."""
        def probe():
            said = self.positions()
            taken = [p for p in said[after:] if accept(p)]
            return (True, taken[0]) if taken else (False, f"no Seeked with the position sought; seen {said}")
        return wait_for(timeout, probe)

    def changed(self, name):
        """Whether a PropertiesChanged seen so far named the property `name`."""
        return any(f'string "{name}"' in line for line in list(self.lines))

    def stop(self):
        stop_process(self.process)
