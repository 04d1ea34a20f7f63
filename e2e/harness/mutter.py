"""mutter run headless (a virtual monitor, no X11) for one run of the suites,
on a session bus of the run's own, with keys and the pointer through its
remote desktop interface (testkit's linux_remote_desktop, which the suite
names in QUORREL_REMOTE_DESKTOP).

What mutter alone does not give: screenshots (the shell's interface), the
places of windows (only in its debug log), and an absolute pointer (only
within a screen cast: relative moves else)."""

import os
import subprocess

from harness.compositor import Compositor, build_client, needs
from harness.processes import Failed, SessionBus, stop_process, wait_for

SOCKET = "wayland-quorrel"
KEYSYMS = {"Escape": 0xFF1B, "space": 0x20, "Return": 0xFF0D, "Super_L": 0xFFEB, "h": 0x68}


class Mutter(Compositor):
    def __init__(self, workdir):
        needs("mutter", "dbus-daemon")
        client = build_client("QUORREL_REMOTE_DESKTOP")
        # mutter and the suite's clients meet on one bus, which lets in only
        # the user of its daemon.
        super().__init__(workdir, "mutter", own_user=False)
        self.bus = SessionBus()
        self.input = None
        self.env.update(WAYLAND_DISPLAY=SOCKET, DBUS_SESSION_BUS_ADDRESS=self.bus.address)
        try:
            self.start_compositor(["mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1024x768",
                                   f"--wayland-display={SOCKET}"], dict(self.env, HOME=self.runtime))
            wait_for(20, lambda: (self.running() and os.path.exists(os.path.join(self.runtime, SOCKET)),
                                  "mutter made no socket"), interval=0.05)
            self.input = subprocess.Popen([client, self.bus.address], env=self.env, stdin=subprocess.PIPE,
                                          stdout=subprocess.PIPE, text=True)
            said = self.input.stdout.readline().strip()
            if said != "ready":
                raise Failed(f"mutter's remote desktop session did not start: {said or 'no answer'}; {self.log()}")
        except Failed:
            self.stop()
            raise

    def step(self, line):
        """One step of the remote desktop client (see linux_remote_desktop.cpp)."""
        self.input.stdin.write(line + "\n")
        self.input.stdin.flush()
        said = self.input.stdout.readline().strip()
        if said != "ok":
            raise Failed(f"mutter took no \"{line}\": {said or 'the client ended'}")

    def key(self, *names):
        """Presses the keys in turn and releases them in reverse, as a chord."""
        for name in names:
            self.step(f"key {KEYSYMS[name]} down")
        for name in reversed(names):
            self.step(f"key {KEYSYMS[name]} up")

    def stop(self):
        if self.input:
            self.input.stdin.close()
            stop_process(self.input)
        super().stop()
        self.bus.stop()
