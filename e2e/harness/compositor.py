"""What every headless Wayland compositor of a run shares: a folder of its
own with a private runtime folder, the programs started on it, the user it
runs as, and its screenshots read as the X server's are.

The compositors refuse to run as root (sway) or should not, so where the
suite runs as root they run as the unprivileged system user TEST_USER,
which scripts/install-deps.sh makes; the folder is theirs. The player and
the other clients still run as the suite's own user: root reaches the
socket in a folder it does not own."""

import os
import pwd
import re
import shutil
import subprocess
import tempfile

from harness.processes import Failed, spawn_logged, stop_process
from harness.xserver import SCREEN_H, SCREEN_W, Screenshot

TEST_USER = "quorrel-test"


def needs(*programs):
    """Fails when one of the compositors' programs is not installed."""
    for program in programs:
        if not shutil.which(program):
            raise Failed(f"{program} is not installed (scripts/install-deps.sh installs it)")


def build_client(variable):
    """The build's test client that the environment variable names (CTest
    sets it)."""
    path = os.environ.get(variable)
    if not path or not os.access(path, os.X_OK):
        raise Failed(f"{variable} does not name the build's client (CTest sets it)")
    return path


def colour_window_command(rgb, name, size=None):
    """The command of testkit's window of one colour (QUORREL_WAYLAND_COLOUR_WINDOW):
    with `size`, (width, height), where the compositor leaves the size to it."""
    return [build_client("QUORREL_WAYLAND_COLOUR_WINDOW"), "%02X%02X%02X" % rgb, name,
            *(str(n) for n in size or ())]


def test_user():
    """The (uid, gid) the compositor runs as; None to run as the suite's
    own user, which is not root."""
    if os.geteuid() != 0:
        return None
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        raise Failed(f"the user {TEST_USER} does not exist (scripts/install-deps.sh makes it)")
    return entry.pw_uid, entry.pw_gid


def ppm_pixels(data):
    """The RGB bytes of a binary PPM picture of the screen's size."""
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not m or (int(m.group(1)), int(m.group(2))) != (SCREEN_W, SCREEN_H):
        raise Failed(f"a screenshot is not a {SCREEN_W}x{SCREEN_H} PPM picture: {data[:20]!r}")
    pixels = data[m.end():]
    if len(pixels) != SCREEN_W * SCREEN_H * 3:
        raise Failed(f"a screenshot gave {len(pixels)} bytes of pixels")
    return Screenshot(pixels)


class Compositor:
    """The folder, the user and the programs of one compositor; env is the
    environment of a client that meets it and nothing else (no X display,
    no session bus), once the subclass has named its socket."""

    def __init__(self, workdir, name, own_user=True):
        """Without `own_user` the compositor runs as the suite's user (mutter,
        which must meet the suite's clients on one session bus)."""
        self.workdir, self.name = workdir, name
        self.user = test_user() if own_user else None
        self.processes = []
        self.process = None
        # Outside the suite's own folder, which only its user may enter.
        self.folder = tempfile.mkdtemp(prefix=f"quorrel-{name}-")
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        if self.user:
            for path in (self.folder, self.runtime):
                os.chown(path, *self.user)
        self.log_path = os.path.join(workdir, f"{name}.log")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SWAYSOCK",
                                 "QUORREL_ARTWORK_PASSWORD", "QUORREL_DISPLAY")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime

    def as_user(self, cmd):
        if not self.user:
            return cmd
        uid, gid = self.user
        return ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups", *cmd]

    def start_compositor(self, cmd, env):
        """Starts the compositor itself, as the test user, logging to its log."""
        self.process = subprocess.Popen(self.as_user(cmd), env=env, cwd=self.folder, stdout=subprocess.DEVNULL,
                                        stderr=open(self.log_path, "ab"))

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read().strip()[-1500:] or "(nothing in its log)"

    def running(self):
        if self.process.poll() is not None:
            raise Failed(f"{self.name} ended with status {self.process.returncode}: {self.log()}")
        return True

    def spawn(self, cmd, env=None, cwd=None, name="out"):
        return spawn_logged(self.processes, self.workdir, cmd, env or self.env, cwd, name)

    def stop_programs(self):
        for p in self.processes:
            stop_process(p)
        self.processes = []

    def stop(self):
        self.stop_programs()
        if self.process:
            stop_process(self.process)
        shutil.rmtree(self.folder, ignore_errors=True)
