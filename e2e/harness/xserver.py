"""A private X server, what it shows and the pointer and keys sent to it."""

import os
import random
import re
import subprocess
import time

from harness.processes import Failed, read_log, run, spawn_logged, stop_process, wait_for

SCREEN_W, SCREEN_H = 1024, 768
BACKGROUND = (0x5A, 0x17, 0xC3)      # behind the player, so shaped-out pixels show


class Screenshot:
    """RGB bytes, rows top-down, of a screen `width` pixels wide."""

    def __init__(self, data, width=SCREEN_W):
        self.data, self.width = data, width

    def rgb(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])


class EnlargedShot:
    """A screenshot of a window enlarged `scale` times at (left, top), read in
    skin pixels: a skin pixel's colour when all its scale × scale screen
    pixels agree, else a value no colour matches."""

    MIXED = (-1000, -1000, -1000)

    def __init__(self, shot, left, top, scale):
        self.shot, self.left, self.top, self.scale = shot, left, top, scale

    def rgb(self, x, y):
        sx, sy = self.left + (x - self.left) * self.scale, self.top + (y - self.top) * self.scale
        colours = {self.shot.rgb(sx + i, sy + j) for j in range(self.scale) for i in range(self.scale)}
        return colours.pop() if len(colours) == 1 else self.MIXED


class XServer:
    def __init__(self, workdir, depth=24, server_options=()):
        """A server of SCREEN_W x SCREEN_H pixels of `depth` bits, started
        with `server_options` besides (e.g. an extension turned off)."""
        self.workdir = workdir
        self.processes = []
        self.enlarged = None
        # The server repeats a key held longer than its autorepeat delay. A
        # key the suite sends is one press: on a loaded machine its release
        # can reach the server late enough to count as held, and the repeats
        # would act as more presses. A delay of over a minute keeps them away.
        # -noreset: a server resets itself when its last client leaves, and
        # a player connecting during that reset is refused; the probe that
        # tells the server answers is such a last client.
        options = ["-ardelay", "65535", "-noreset", *server_options]
        # A display number of our own, far above the low numbers that servers
        # picking the first free one take: several test programs start X
        # servers at the same moment, and two servers racing for one number
        # would let a test act on another's windows. The server's lock file
        # refuses a number in use; a server that ends or does not answer is
        # given up for another number.
        for _ in range(10):
            number = random.randrange(200, 30000)
            self.xvfb = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x{depth}", "-nolisten", "tcp",
                 *options],
                stdout=subprocess.DEVNULL, stderr=open(os.path.join(workdir, "xvfb.log"), "ab"))
            self.env = dict(os.environ, DISPLAY=f":{number}")
            self.env.pop("QUORREL_ARTWORK_PASSWORD", None)
            # Players meet a session bus only when a run gives them one.
            self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            # A player started on this server shows its window here, also
            # where the session around the run is a Wayland one.
            self.env.pop("WAYLAND_DISPLAY", None)
            self.env["QUORREL_DISPLAY"] = "x11"
            # A server already on that number answers while ours, refused
            # by the lock, is ending: ours must still run after answering.
            if self.answers():
                time.sleep(0.3)
                if self.xvfb.poll() is None:
                    return
            stop_process(self.xvfb)
        with open(os.path.join(workdir, "xvfb.log"), errors="replace") as f:
            raise Failed(f"Xvfb did not start: {f.read()[-1000:]}")

    def answers(self):
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and self.xvfb.poll() is None:
            if subprocess.run(["xwininfo", "-root"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def spawn(self, cmd, env=None, cwd=None, name="out"):
        return spawn_logged(self.processes, self.workdir, cmd, env or self.env, cwd, name)

    def stop(self):
        self.stop_programs()
        stop_process(self.xvfb)

    def stop_programs(self):
        """Ends every program started on this server."""
        for p in self.processes:
            stop_process(p)
        self.processes = []

    def x(self, *cmd):
        return run(list(cmd), env=self.env).decode(errors="replace")

    def drag_30_15(self, sx, sy):
        """Presses the left button at the screen point and moves the pointer
        30 right and 15 down in three steps, then releases it."""
        self.x("xdotool", "mousemove", str(sx), str(sy))
        time.sleep(0.2)
        self.x("xdotool", "mousedown", "1")
        time.sleep(0.2)
        for _ in range(3):
            self.x("xdotool", "mousemove_relative", "--", "10", "5")
            time.sleep(0.2)
        self.x("xdotool", "mouseup", "1")

    def key(self, window, *names, delay=None):
        """Presses and releases each key of `names` in turn, sent to `window`;
        `delay` (milliseconds) between them in place of xdotool's own."""
        timing = ["--delay", str(delay)] if delay is not None else []
        self.x("xdotool", "key", "--window", window, *timing, *names)

    def key_ending(self, window, name):
        """Sends a key that ends the program. The window can be gone before
        xdotool's own follow-up requests, and xdotool then reports BadWindow
        although the key arrived; the caller checks how the program ended.
        To a focused window xdotool presses the key through XTEST, but once
        the window is gone it sends the release to that window instead, and
        the key stays held down, repeating into whatever window has the focus
        next (a Return ends a window move and closes a message box): so the
        key is released through XTEST afterwards (asked again if the busy
        server does not answer at once)."""
        try:
            self.key(window, name)
        except Failed as e:
            if "BadWindow" not in str(e):
                raise
        self.query("xdotool", "keyup", name)

    def query(self, *cmd):
        """Runs an X query (xwininfo, xprop). Windows that come and go while
        a program starts can make one fail; it is asked again."""
        for _ in range(4):
            try:
                return self.x(*cmd)
            except Failed as e:
                error = e
                time.sleep(0.1)
        raise error

    def windows(self):
        """Every window with a name: (id, name, x, y, width, height) on the screen."""
        out = self.query("xwininfo", "-root", "-tree")
        found = []
        for line in out.splitlines():
            m = re.match(r'\s*(0x[0-9a-f]+) "(.*)":.*?(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+?(-?\d+)\+?(-?\d+)\s*$', line)
            if m:
                found.append((m.group(1), m.group(2), int(m.group(5)), int(m.group(6)),
                              int(m.group(3)), int(m.group(4))))
        return found

    def window(self, name):
        for w in self.windows():
            if w[1] == name:
                return w
        return None

    def shown_window(self, name):
        """The window named `name` that is shown on the screen, or None. A
        program may have made an earlier window of that name that is not
        shown, or is gone (Wine makes a top-level window's X window anew
        when it first shows it)."""
        for w in self.windows():
            if w[1] == name:
                try:
                    if "IsViewable" in self.x("xwininfo", "-id", w[0]):
                        return w
                except Failed:
                    pass  # gone meanwhile
        return None

    def wait_window(self, name, process=None, timeout=20):
        def probe():
            w = self.shown_window(name)
            if w:
                return True, w
            if process is not None and process.poll() is not None:
                raise Failed(f"the program ended with status {process.returncode} before a window "
                             f"\"{name}\" appeared: {read_log(process)}")
            return False, f"no window \"{name}\""
        return wait_for(timeout, probe)

    def geometry(self, window_id):
        out = self.query("xwininfo", "-id", window_id)
        value = lambda key: int(re.search(key + r":\s*(-?\d+)", out).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def screenshot(self):
        data = run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=self.env)
        if len(data) != SCREEN_W * SCREEN_H * 3:
            raise Failed(f"a screenshot gave {len(data)} bytes")
        if self.enlarged:
            return EnlargedShot(Screenshot(data), *self.enlarged)
        return Screenshot(data)

    def enlarge(self, left, top, scale):
        """From now on screenshots and clicks address the window at (left,
        top), enlarged `scale` times, in skin pixels from that corner."""
        self.enlarged = (left, top, scale)

    def click(self, x, y, button=1):
        if self.enlarged:
            left, top, scale = self.enlarged
            x, y = left + (x - left) * scale + scale // 2, top + (y - top) * scale + scale // 2
        self.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.1)
        self.x("xdotool", "click", str(button))

    def window_manager(self):
        """Starts openbox on this server: minimising, and closing from
        outside, need a window manager."""
        self.spawn(["openbox", "--sm-disable"], name="openbox")
        wait_for(10, lambda: ("_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                              self.query("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                              "openbox did not start"))

    def minimise(self, window):
        """Minimises the window through the window manager, which unmaps it."""
        self.x("xdotool", "windowminimize", window)
        wait_for(5, lambda: ("IsUnMapped" in self.query("xwininfo", "-id", window),
                             "the window is still mapped"))

    def restore(self, window):
        """Shows a minimised window again through the window manager."""
        self.x("wmctrl", "-i", "-a", window)
        wait_for(5, lambda: ("IsViewable" in self.query("xwininfo", "-id", window),
                             "the window is not shown again"))

    def background(self):
        """A window of BACKGROUND colour over the whole screen, below everything
        started later, so that pixels outside the player's shape can be told
        from black skin."""
        path = os.path.join(self.workdir, "background.png")
        run(["convert", "-size", f"{SCREEN_W}x{SCREEN_H}", "xc:#%02X%02X%02X" % BACKGROUND, path])
        self.spawn(["display", "-geometry", "+0+0", "-borderwidth", "0", path], name="display")
        self.wait_window("ImageMagick: background.png")
