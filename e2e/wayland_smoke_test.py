#!/usr/bin/env python3
"""The player on a Wayland compositor of its own: sway, headless, with no X
server and no XWayland. The window is a native one (an xdg_shell toplevel
in sway's tree, of the skin's size), the skin shows with the background
outside its shape, hidden in the scratchpad it draws nothing and its main
thread sleeps, Escape ends the player with 0, QUORREL_DISPLAY forces
the backend (x11 with no X server: the X11 backend's own problem; another
value: a problem naming it), SIGTERM ends it, and the compositor going away
ends the player with one line on standard error and status 1.

Sway refuses to run as root: it runs as an unprivileged user in a runtime
folder of its own, and the player (as whoever runs the suite) connects to
its socket. Keys come from wtype over the virtual-keyboard protocol.

Usage: wayland_smoke_test.py --player QUORREL --tool QUORREL_TOOL --packages DIR --source DIR
(see harness/suite.py).
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time

from harness.processes import Failed, expect_exit, read_log, stop_process, wait_exit, wait_for, wakeups
from harness.skin import OUTSIDE, close_enough, displayed
from harness.suite import main
from harness.xserver import XServer

BACKGROUND = (0x5A, 0x17, 0xC3)
WINDOW_SECONDS = 15
UNPRIVILEGED = 65534  # nobody
# Drawing, the main thread wakes about 33 times a second; hidden, only for
# what comes (nothing here). Both limits leave room for a busy machine.
HIDDEN_WAKEUPS = 6
SHOWN_WAKEUPS = 10


class Sway:
    """A headless sway, its output 800 x 600, for one suite; `spawn` and
    `env` as the X servers of the harness have them, so the suite's
    start_player runs the player on it."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.runtime = os.path.join(workdir, "sway-runtime")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, UNPRIVILEGED, UNPRIVILEGED)
        config = os.path.join(workdir, "sway.config")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    "output HEADLESS-1 resolution 800x600 bg #%02X%02X%02X solid_color\n" % BACKGROUND)
        os.chmod(config, 0o644)
        os.chmod(workdir, 0o755)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "QUORREL_ARTWORK_PASSWORD",
                             "DBUS_SESSION_BUS_ADDRESS")}
        sway_env = dict(base, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime, WLR_BACKENDS="headless",
                        WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
        self.sway = subprocess.Popen(
            ["setpriv", f"--reuid={UNPRIVILEGED}", f"--regid={UNPRIVILEGED}", "--clear-groups", "sway", "-c", config],
            env=sway_env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "sway.log"), "wb"))

        def ready():
            names = os.listdir(self.runtime)
            sockets = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return (bool(sockets and ipc), f"sway's sockets in {names}")
        try:
            wait_for(10, ready)
        except Failed:
            self.stop()
            raise
        names = os.listdir(self.runtime)
        socket = next(n for n in names if n.startswith("wayland-") and not n.endswith(".lock"))
        ipc = next(n for n in names if n.startswith("sway-ipc."))
        self.env = dict(base, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=socket,
                        SWAYSOCK=os.path.join(self.runtime, ipc))

    # Started programs log to a file of their own and end with the suite, as
    # on the harness's X servers.
    spawn = XServer.spawn

    def windows(self, pid=None):
        """Sway's windows (of the process `pid` when given): (app_id, shell,
        x, y, width, height) each."""
        out = subprocess.run(["swaymsg", "-t", "get_tree"], env=self.env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL).stdout
        found = []

        def walk(node):
            if node.get("shell") and pid in (None, node.get("pid")):
                r = node["rect"]
                found.append((node.get("app_id"), node["shell"], r["x"], r["y"], r["width"], r["height"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        if out:
            walk(json.loads(out))
        return found

    def screenshot(self):
        """The output's pixels: rows of (r, g, b), from grim's PPM."""
        data = subprocess.run(["grim", "-t", "ppm", "-"], env=self.env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, check=True).stdout
        # The pixels start after the one whitespace byte that ends the
        # header (they may begin with bytes that read as whitespace too).
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if not header:
            raise Failed("grim gave no PPM picture")
        width = int(header[1])
        pixels = data[header.end():]
        return lambda x, y: tuple(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3])

    def key(self, name):
        # A virtual keyboard of wtype's own, made anew each time: the pause
        # lets the player take its keymap before the key.
        subprocess.run(["wtype", "-s", "300", "-k", name], env=self.env, stderr=subprocess.DEVNULL)

    def stop(self):
        for p in self.processes:
            stop_process(p)
        stop_process(self.sway)


def player_window(sway, skin, process):
    """The window of the player `process` in sway's tree, once it is there."""
    def probe():
        mine = [w for w in sway.windows(process.pid) if w[0] == "Quorrel #1"]
        return (bool(mine), mine[0] if mine else f"no window of the player among {sway.windows()}")
    return wait_for(WINDOW_SECONDS, probe)


def native_window(sway, skin, window):
    _, shell, _, _, width, height = window
    if shell != "xdg_shell":
        raise Failed(f"the window's shell is {shell}, not xdg_shell")
    if (width, height) != (skin.width, skin.height):
        raise Failed(f"the window is {width} x {height}, the skin {skin.width} x {skin.height}")
    return f"xdg_shell, {width} x {height}"


def skin_on_screen(sway, skin, window):
    _, _, left, top, _, _ = window
    outside = next((x, y) for y in range(skin.height) for x in range(skin.width) if skin.mask.at(x, y) == OUTSIDE)
    empty = skin.empty_point()

    def probe():
        at = sway.screenshot()
        seen_outside = at(left + outside[0], top + outside[1])
        seen_empty = at(left + empty[0], top + empty[1])
        wanted_empty = displayed(skin.base.at(*empty))
        return (seen_outside == BACKGROUND and close_enough(seen_empty, wanted_empty, 8),
                f"outside the shape {seen_outside} (background {BACKGROUND}), "
                f"empty skin {seen_empty} (the skin's {wanted_empty})")
    return wait_for(10, probe)


def sleeps_hidden(sway, process):
    """In sway's scratchpad no frame callback comes: the player stops drawing
    and its main thread waits; shown again, it draws on."""
    def swaymsg(command):
        subprocess.run(["swaymsg", command], env=sway.env, stdout=subprocess.DEVNULL, check=True)
    visible, _ = wakeups(process, 2)
    swaymsg('[app_id="Quorrel #1"] move scratchpad')
    # The last frame's callback is overdue after four frame pauses.
    time.sleep(1)
    hidden, _ = wakeups(process, 2)
    swaymsg('[app_id="Quorrel #1"] scratchpad show')
    time.sleep(0.5)
    again, _ = wakeups(process, 2)
    detail = f"main-thread wake-ups in 2 s: {visible} visible, {hidden} hidden, {again} shown again"
    if hidden > HIDDEN_WAKEUPS or visible <= SHOWN_WAKEUPS or again <= SHOWN_WAKEUPS:
        raise Failed(detail)
    return detail


def ends_on_escape(sway, process):
    def probe():
        sway.key("Escape")
        return (process.poll() is not None, "the player runs on after Escape")
    wait_for(10, probe, interval=0.5)
    return expect_exit(process, 0, "Escape")


def run_window(suite):
    sway = Sway(suite.workdir)
    try:
        folder = suite.player_folder("wayland")
        process, _ = suite.start_player(sway, folder, "wayland")
        if not suite.check("the window comes up with no X server", player_window, sway, suite.skin, process):
            raise Failed(f"no window of the player: {read_log(process)}")
        window = player_window(sway, suite.skin, process)
        suite.check("it is an xdg_shell toplevel of the skin's size", native_window, sway, suite.skin, window)
        suite.check("the skin shows, the background outside its shape", skin_on_screen, sway, suite.skin, window)
        suite.check("hidden, the main thread does not wake for frames", sleeps_hidden, sway, process)
        suite.check("Escape ends the player with 0", ends_on_escape, sway, process)

        for forced, said in (("x11", "DISPLAY is not set"), ("mir", 'QUORREL_DISPLAY is "mir"')):
            p, _ = suite.start_player(sway, folder, f"forced-{forced}", env_extra={"QUORREL_DISPLAY": forced})

            def refused(p=p, said=said):
                expect_exit(p, 1, "the start")
                if said not in read_log(p):
                    raise Failed(f"the player said {read_log(p)!r}, not {said!r}")
                return said
            suite.check(f"QUORREL_DISPLAY={forced} with no X server: status 1", refused)

        # SDL, whose audio the player may use on Wayland too, would catch
        # the signal for an event nobody reads.
        terminated, _ = suite.start_player(sway, folder, "terminated")
        suite.check("a third window comes", player_window, sway, suite.skin, terminated)

        def ends_on_sigterm():
            terminated.send_signal(signal.SIGTERM)
            status = wait_exit(terminated, 5)
            if status != -signal.SIGTERM:
                raise Failed(f"status {status}, not the signal's end")
            return "ended by the signal"
        suite.check("SIGTERM ends the player", ends_on_sigterm)

        lost, _ = suite.start_player(sway, folder, "lost")
        suite.check("a fourth window comes", player_window, sway, suite.skin, lost)

        def compositor_gone():
            stop_process(sway.sway)
            status = wait_exit(lost, 10)
            log = read_log(lost)
            if status != 1 or "connection to the Wayland compositor was lost" not in log:
                raise Failed(f"status {status}, said {log!r}")
            return "status 1, one line on stderr"
        suite.check("the compositor going away ends the player with 1", compositor_gone)
    finally:
        sway.stop()


if __name__ == "__main__":
    for tool in ("sway", "swaymsg", "grim", "wtype", "setpriv"):
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            sys.exit(1)
    sys.exit(main(__doc__, [("window", run_window)]))
