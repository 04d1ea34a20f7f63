"""Calls to the player's media controls over a session bus, made with
dbus-send."""

import re
import subprocess

from harness.processes import Failed, run, wait_for

PLAYER = ["--dest=org.mpris.MediaPlayer2.quorrel", "/org/mpris/MediaPlayer2"]
NEXT = ["org.mpris.MediaPlayer2.Player.Next"]
PAUSE = ["org.mpris.MediaPlayer2.Player.Pause"]
PLAY = ["org.mpris.MediaPlayer2.Player.Play"]
RAISE = ["org.mpris.MediaPlayer2.Raise"]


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
