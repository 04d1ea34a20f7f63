"""sway run headless with its software renderer, for one run of the suites:
its windows from swaymsg's tree, screenshots with grim, a pointer of our
own (testkit's virtual pointer client), keys through wtype, the output's
scale, the scratchpad, and XWayland for X clients.

The pointer client is the build's: the suite names it in
QUORREL_WAYLAND_POINTER."""

import glob
import json
import os
import subprocess

from harness.compositor import Compositor, build_client, colour_window_command, needs, ppm_pixels
from harness.processes import Failed, read_log, run, wait_for
from harness.xserver import SCREEN_H, SCREEN_W, EnlargedShot

OUTPUT = "HEADLESS-1"

# No borders or title bars, so that a window's rectangle is its surface;
# the pointer moves no focus by itself; a window that asks to be activated
# (xdg_activation_v1) is focused, as a desktop does for a request it trusts,
# rather than only marked urgent; XWayland starts when the first X client
# connects.
CONFIG = f"""output {OUTPUT} resolution {SCREEN_W}x{SCREEN_H} position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
focus_on_window_activation focus
xwayland enable
"""


class Sway(Compositor):
    def __init__(self, workdir):
        needs("sway", "swaymsg", "grim", "wtype", "setpriv")
        self.pointer_client = build_client("QUORREL_WAYLAND_POINTER")
        super().__init__(workdir, "sway")
        self.enlarged = None
        self.scale = 1
        config = os.path.join(self.folder, "config")
        with open(config, "w") as f:
            f.write(CONFIG)
        os.chmod(config, 0o644)
        env = dict(self.env, HOME=self.runtime, WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                   WLR_LIBINPUT_NO_DEVICES="1")
        self.start_compositor(["sway", "--config", config], env)
        try:
            wait_for(20, self.sockets, interval=0.05)
        except Failed:
            self.stop()
            raise

    def sockets(self):
        """Waits for the compositor's socket and its IPC socket, and for an
        answer on the latter."""
        self.running()
        displays = [os.path.basename(p) for p in glob.glob(os.path.join(self.runtime, "wayland-*"))
                    if not p.endswith(".lock")]
        ipc = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        if not displays or not ipc:
            return False, "sway made no sockets"
        self.env.update(WAYLAND_DISPLAY=displays[0], SWAYSOCK=ipc[0])
        answered = subprocess.run(["swaymsg", "-t", "get_version"], env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL).returncode == 0
        return answered, "swaymsg gets no answer"

    def msg(self, *command):
        """A swaymsg command (or `-t TYPE`); its answer as JSON."""
        return json.loads(run(["swaymsg", "-r", *command], env=self.env))

    def windows(self):
        """Every window of the tree, tiled or floating, scratchpad included."""
        found, todo = [], [self.msg("-t", "get_tree")]
        while todo:
            node = todo.pop()
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                found.append(node)
            todo += node.get("nodes", []) + node.get("floating_nodes", [])
        return found

    def window_of(self, process):
        return next((w for w in self.windows() if w["pid"] == process.pid), None)

    def wait_window(self, process, timeout=20, shown=True):
        """The window of `process` once it is mapped (`visible`)."""
        def probe():
            w = self.window_of(process)
            if w and (w.get("visible") or not shown):
                return True, w
            if process.poll() is not None:
                raise Failed(f"the program ended with status {process.returncode} before its window "
                             f"appeared: {read_log(process)}")
            return False, "no window of the program is shown"
        return wait_for(timeout, probe)

    def corner(self, window):
        """The window's top-left corner in screenshot pixels."""
        rect = window["rect"]
        return rect["x"] * self.scale, rect["y"] * self.scale

    def focused(self, process):
        """Whether the window of `process` has the focus."""
        w = self.window_of(process)
        return bool(w and w.get("focused"))

    def command_on(self, process, command):
        """A sway command for the window of `process` (focus, move scratchpad...)."""
        answer = self.msg(f"[pid={process.pid}]", command)
        if not all(a.get("success") for a in answer):
            raise Failed(f"swaymsg {command} failed: {answer}")

    def set_scale(self, scale):
        self.msg("output", OUTPUT, "scale", str(scale))
        self.scale = scale

    # --- Pictures and input, in screenshot pixels (a skin's pixels when enlarged)

    def screenshot(self):
        shot = ppm_pixels(run(["grim", "-t", "ppm", "-"], env=self.env))
        return EnlargedShot(shot, *self.enlarged) if self.enlarged else shot

    def enlarge(self, left, top, scale):
        """From now on screenshots and clicks address the window at (left,
        top), enlarged `scale` times, in skin pixels from that corner."""
        self.enlarged = (left, top, scale)

    def on_screen(self, x, y):
        if self.enlarged:
            left, top, scale = self.enlarged
            return left + (x - left) * scale + scale // 2, top + (y - top) * scale + scale // 2
        return x, y

    def pointer(self, *steps):
        """Makes the pointer's steps (see testkit/linux_wayland_pointer.cpp)
        with positions in screenshot pixels: the client's extents are the
        screen's, so the compositor maps them onto its layout at any scale."""
        run([self.pointer_client, str(SCREEN_W), str(SCREEN_H), *map(str, steps)], env=self.env)

    def click(self, x, y, button=1):
        sx, sy = self.on_screen(x, y)
        self.pointer("move", sx, sy, "click", "left" if button == 1 else "right")

    def drag(self, x, y, dx, dy, steps=3):
        """Presses the left button at (x, y), moves by one pixel each way as
        a hand's first motion does, then on by (dx, dy) in all in `steps`
        steps, and releases it."""
        sx, sy = self.on_screen(x, y)
        moves = []
        for i in range(1, steps + 1):
            moves += ["move", sx + dx * i // steps, sy + dy * i // steps]
        # A client asks the compositor to move its window at the drag's first
        # motion, and the compositor moves it from where the pointer is when
        # the request comes: the later steps wait for that, a second, long
        # enough for a player slowed by the other tests running beside it
        # (with 300 ms a loaded run saw the later steps come first, and the
        # window did not move).
        self.pointer("move", sx, sy, "press", "left", "pause", 300, "move", sx + 1, sy + 1, "pause", 1000,
                     *moves, "release", "left")

    def key(self, name, shift=False):
        """Presses and releases the key (an xkb keysym name) in the window
        that has the keyboard's focus."""
        # wtype makes a virtual keyboard of its own, whose keymap reaches the
        # client first: it waits 300 ms before the key, so that the client
        # has taken the keymap when the key comes.
        run(["wtype", "-s", "300", *(["-M", "shift"] if shift else []), "-k", name,
             *(["-m", "shift"] if shift else [])], env=self.env)

    def colour_window(self, rgb, name):
        """A window of one colour: tiled, it covers the workspace, under any
        floating window."""
        process = self.spawn(colour_window_command(rgb, name), name=name)
        self.wait_window(process)
        return process

    def x_display(self):
        """The environment of an X client on sway's XWayland, which this
        starts: the display sway gave its children, opened to the suite's
        user (XWayland lets in only its own user's clients)."""
        needs("xhost")
        answer = os.path.join(self.runtime, "display")
        self.msg("exec", f"printenv DISPLAY > {answer}")
        def told():
            said = open(answer).read().strip() if os.path.exists(answer) else ""
            return bool(said), said or "sway tells no DISPLAY"
        display = wait_for(5, told, interval=0.05)
        env = dict(self.env, DISPLAY=display)
        me = "root" if os.geteuid() == 0 else os.environ.get("USER", "")

        def opened():
            done = subprocess.run(self.as_user(["xhost", f"+si:localuser:{me}"]), env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
            return done, f"XWayland on {display} does not answer"
        wait_for(10, opened, interval=0.1)
        return env
