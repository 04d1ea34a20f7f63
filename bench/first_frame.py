"""When the player's first frame reached the display server, told the same
way for both Linux backends: the moment the server holds the frame's
pixels, as its own clients can see.

Wayland (sway): the window's "new" event on sway's IPC. An xdg_shell
surface is mapped by the first commit that carries a buffer, the frame
itself, and sway tells its subscribers of the window in that commit's
handling. X11 (Xvfb, no compositor): the first moment a pixel of the
window's empty skin, read from the root window over a connection of our
own every POLL_SECONDS, shows the skin's colour; Xvfb has no compositor,
so the frame's pixels are in the screen as the server takes them."""

import ctypes
import json
import subprocess
import threading
import time

POLL_SECONDS = 0.002
Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(-1).value


class SwayMapWatch:
    """Sway's window events, read from the moment it is made: `seen(pid)`
    waits for the window of process `pid` to be mapped, and answers when
    (time.monotonic())."""

    def __init__(self, env):
        # The tick that sway sends at once to a subscriber of ticks tells
        # that the subscription stands before any player starts.
        self.process = subprocess.Popen(["swaymsg", "-t", "subscribe", "-m", "-r", '["window", "tick"]'],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        first = self.process.stdout.readline()
        try:
            subscribed = json.loads(first).get("first") is True
        except ValueError:
            subscribed = False
        if not subscribed:
            self.stop()
            raise RuntimeError(f"sway's event subscription gave {first[:200]!r}")
        self.mapped = {}
        self.changed = threading.Condition()
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            at = time.monotonic()
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("change") == "new":
                with self.changed:
                    self.mapped.setdefault(event["container"].get("pid"), at)
                    self.changed.notify_all()

    def seen(self, pid, timeout):
        with self.changed:
            self.changed.wait_for(lambda: pid in self.mapped, timeout)
            return self.mapped.get(pid)

    def stop(self):
        self.process.kill()
        self.process.wait()


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte))]


class XPixelWatch:
    """A pixel of an X server's root window, read every POLL_SECONDS in a
    thread once `watch` is called: `seen` waits for it to show what `wanted`
    accepts and answers when."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.connection = self.x.XOpenDisplay(display.encode())
        if not self.connection:
            raise RuntimeError(f"cannot open the X display {display}")
        self.root = self.x.XDefaultRootWindow(self.connection)
        self.when = None
        self.done = threading.Event()

    def pixel(self, x, y):
        """The root window's pixel (r, g, b) at (x, y), of a 24-bit screen."""
        image = self.x.XGetImage(self.connection, self.root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        if not image:
            raise RuntimeError(f"the X server gave no image of the screen at ({x}, {y})")
        data = image.contents.data
        b, g, r = data[0], data[1], data[2]
        self.x.XFree(data)
        self.x.XFree(image)
        return (r, g, b)

    def watch(self, x, y, wanted):
        self.when = None
        self.done.clear()

        def poll():
            while not self.done.is_set():
                if wanted(self.pixel(x, y)):
                    self.when = time.monotonic()
                    self.done.set()
                    return
                time.sleep(POLL_SECONDS)
        self.thread = threading.Thread(target=poll, daemon=True)
        self.thread.start()

    def seen(self, timeout):
        self.done.wait(timeout)
        self.done.set()
        self.thread.join()
        return self.when

    def stop(self):
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay(self.connection)
