#!/usr/bin/env python3
"""The whole player as a person uses it.

Starts a private X server, runs the real `quorrel` beside its real data
packages with SDL's `disk` audio driver capturing the output, and acts on the
window with real pointer and key events (xdotool). With --wine the player is
the Windows build's `quorrel.exe`, run under Wine, its sound captured from
the waveOut output through ALSA's file plugin. What the player shows is
read from screenshots and compared with the skin's own pictures and with text
rendered from its own font; what it plays is measured in the captured stream
with sox.

Usage: player_e2e_test.py --player QUORREL --tool QUORREL_TOOL
                          --packages DIR --source DIR
                          [--wine PREFIX --message-box MESSAGE_BOX_DEMO]
The password of artwork.dat comes from the environment variable
QUORREL_ARTWORK_PASSWORD; it is passed on to the tools that need it and never
printed.
"""

import argparse
import array
import fcntl
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1024, 768
BACKGROUND = (0x5A, 0x17, 0xC3)      # behind the player, so shaped-out pixels show
OUTSIDE = 0xFF000000                 # mask.png's colour for the outside of the window

# The output stream as the sound layer opens the device: 44100 Hz, 16-bit
# signed native-endian samples, two channels.
RATE = 44100
FRAME_BYTES = 4
BYTES_PER_SECOND = RATE * FRAME_BYTES

# Widgets as the player builds them in: sprite, left, top, hit colour. Their
# sizes are the sizes of the sprites in artwork.dat.
WIDGETS = {
    "play": ("play.png", 211, 82, 0xFF00FF00),
    "pause": ("pause.png", 179, 82, 0xFFFF0000),
    "previous": ("bk.png", 179, 115, 0xFF0000FF),
    "next": ("fw.png", 211, 115, 0xFF00FFFF),
    "stop": ("stop.png", 203, 106, 0xFFFF00FF),
    "minimize": ("minimize.png", 182, 6, 0xFFFFFFFF),
    "close": ("close.png", 197, 10, 0xFFFFFFFF),
    "volume": ("volumebar.png", 33, 70, 0xFFFFFFFF),
}
SPRITE_NAMES = [w[0] for w in WIDGETS.values()]
METER_LEFT, METER_RIGHT = (28, 38), (111, 38)
BANNER_LEFT, BANNER_WIDTH, BANNER_CENTRE_X, BANNER_MIDDLE_Y = 30, 191, 125, 58
TIME_CENTRE = (215, 34)
START_VOLUME = 75

SILENT_RMS = 0.001   # below this a stretch of output counts as silence (about -60 dBFS)
MUSIC_RMS = 0.01     # above this it counts as music


class Failed(Exception):
    pass


def wait_for(timeout, probe, interval=0.1):
    """Calls probe() until it returns (True, value); fails with the last
    detail it gave after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        done, value = probe()
        if done:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"{value} (waited {timeout} s)")
        time.sleep(interval)


def run(cmd, env=None, cwd=None):
    result = subprocess.run(cmd, env=env, cwd=cwd, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise Failed(f"{os.path.basename(cmd[0])} {cmd[1] if len(cmd) > 1 else ''} failed: "
                     f"{result.stderr.decode(errors='replace').strip()}")
    return result.stdout


# --- Pictures -------------------------------------------------------------------

class Picture:
    """Pixels as 0xAARRGGBB words, rows top-down."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    @staticmethod
    def from_png(path):
        size = run(["identify", "-format", "%w %h", path]).split()
        width, height = int(size[0]), int(size[1])
        rgba = run(["convert", path, "-depth", "8", "rgba:-"])
        if len(rgba) != width * height * 4:
            raise Failed(f"{path}: convert gave {len(rgba)} bytes for {width}x{height}")
        pixels = [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
                  for i in range(0, len(rgba), 4)]
        return Picture(width, height, pixels)


def displayed(pixel):
    """The colour a decoded picture pixel shows in an opaque window: colour is
    premultiplied by alpha when a PNG is decoded."""
    a = pixel >> 24
    r, g, b = (pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255
    if a != 255:
        r, g, b = r * a // 255, g * a // 255, b * a // 255
    return (r, g, b)


class Screenshot:
    def __init__(self, data):
        self.data = data

    def rgb(self, x, y):
        i = (y * SCREEN_W + x) * 3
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


def close_enough(a, b, slack):
    return all(abs(p - q) <= slack for p, q in zip(a, b))


# --- The skin, the font and the playlist, from the build's own data ---------------

class Skin:
    def __init__(self, tool, packages, source, workdir, password):
        self.tool, self.workdir = tool, workdir
        env = dict(os.environ, QUORREL_PASSWORD=password)
        art = os.path.join(packages, "artwork.dat")
        names = ["default.itf", "base.png", "mask.png", "eqleft.png", "eqright.png"] + SPRITE_NAMES
        for name in names:
            run([tool, "extract", art, name, "-o", os.path.join(workdir, name)], env=env)
        self.font = os.path.join(workdir, "default.itf")
        self.base = Picture.from_png(os.path.join(workdir, "base.png"))
        self.mask = Picture.from_png(os.path.join(workdir, "mask.png"))
        self.sprites = {key: Picture.from_png(os.path.join(workdir, w[0]))
                        for key, w in WIDGETS.items()}
        self.meters = [Picture.from_png(os.path.join(workdir, n)) for n in ("eqleft.png", "eqright.png")]
        self.width, self.height = self.base.width, self.base.height
        self.titles, self.entries, self.credits = read_playlist(source)
        self.glyphs = {c: self.text_whites(c)[0] for c in "0123456789:"}
        self._strips = {}

    def text_whites(self, text):
        """The set pixels of `text` in the player's font: (set of (x, y), width)."""
        out = os.path.join(self.workdir, "text.png")
        run([self.tool, "text", self.font, text, out])
        strip = Picture.from_png(out)
        whites = {(x, y) for y in range(strip.height) for x in range(strip.width)
                  if strip.at(x, y) & 0xFFFFFF == 0xFFFFFF}
        return whites, strip.width

    def strip(self, text):
        if text not in self._strips:
            self._strips[text] = self.text_whites(text)
        return self._strips[text]

    def click_point(self, widget):
        """A point of the widget that the hit test accepts, near its middle."""
        _, left, top, colour = WIDGETS[widget]
        sprite = self.sprites[widget]
        cx, cy = left + sprite.width // 2, top + sprite.height // 2
        hits = [(x, y) for y in range(top, top + sprite.height) for x in range(left, left + sprite.width)
                if self.mask.at(x, y) == colour]
        if not hits:
            raise Failed(f"mask.png has no pixel of the {widget} widget's colour in its rectangle")
        return min(hits, key=lambda p: (p[0] - cx) ** 2 + (p[1] - cy) ** 2)

    def empty_point(self):
        """A point of the skin that belongs to no widget, away from the
        controls, from which the first step of a drag (10, 5) still lands on
        empty skin: a window system without a pointer grab (Windows) tells
        the window only of moves over it."""
        widget_colours = {w[3] for w in WIDGETS.values()}
        for y in range(self.height - 6, 0, -1):
            for x in range(8, self.width // 2):
                if self.mask.at(x, y) not in widget_colours | {OUTSIDE} and \
                        all(self.mask.at(x + dx, y + dy) not in widget_colours | {OUTSIDE}
                            for dx, dy in ((-6, -6), (-6, 0), (6, -6), (6, 0), (10, 5))):
                    return (x, y)
        raise Failed("mask.png has no empty skin")

    def is_meter(self, x, y):
        for (mx, my), meter in zip((METER_LEFT, METER_RIGHT), self.meters):
            if mx <= x < mx + meter.width and my <= y < my + meter.height:
                return True
        return False


def read_playlist(source):
    """The nine titles and entry names and the credits line, as the player
    builds them in."""
    with open(os.path.join(source, "app", "playlist_rows.h"), encoding="utf-8") as f:
        text = f.read()
    rows = re.findall(r'\{\s*"([^"]*)"\s*,\s*"([^"]*)"\s*\}', text)
    credits_part = re.search(r"creditsText\[\]\s*=\s*((?:\s*\"[^\"]*\")+)\s*;", text)
    if len(rows) != 9 or not credits_part:
        raise Failed("cannot read the playlist rows from app/playlist_rows.h")
    credits = "".join(re.findall(r'"([^"]*)"', credits_part.group(1)))
    return [r[0] for r in rows], [r[1] for r in rows], credits


# --- The X server -------------------------------------------------------------------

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
        options = ["-ardelay", "65535", *server_options]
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
        log = open(os.path.join(self.workdir, f"{name}.log"), "wb")
        p = subprocess.Popen(cmd, env=env or self.env, cwd=cwd, stdout=log, stderr=subprocess.STDOUT)
        p.log_path = log.name
        self.processes.append(p)
        return p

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
            self.x("xdotool", "key", "--window", window, name)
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

    def background(self):
        """A window of BACKGROUND colour over the whole screen, below everything
        started later, so that pixels outside the player's shape can be told
        from black skin."""
        path = os.path.join(self.workdir, "background.png")
        run(["convert", "-size", f"{SCREEN_W}x{SCREEN_H}", "xc:#%02X%02X%02X" % BACKGROUND, path])
        self.spawn(["display", "-geometry", "+0+0", "-borderwidth", "0", path], name="display")
        self.wait_window("ImageMagick: background.png")


def bus_processes_on(display):
    """The dbus-launch and dbus-daemon processes started with `display` as
    their X display, by name and process id."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                name = f.read().strip()
            if name not in ("dbus-launch", "dbus-daemon"):
                continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if f"DISPLAY={display}".encode() in environment:
            found.append(f"{name} {pid}")
    return found


def stop_process(process):
    """Ends a process we started, politely first so that an X server removes
    its lock and socket."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def read_log(process):
    with open(process.log_path, "rb") as f:
        return f.read().decode(errors="replace").strip()[-2000:]


def wait_exit(process, timeout=10):
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failed(f"the player is still running {timeout} s later")


def expect_exit(process, want, what):
    status = wait_exit(process)
    if status != want:
        raise Failed(f"{what} ended the player with status {status}, not {want}: {read_log(process)}")
    return f"{what}: status {status}"


# --- A private session bus -------------------------------------------------------------

class SessionBus:
    """A session bus of our own (dbus-daemon), so that the player's media
    controls meet only this test's clients."""

    def __init__(self):
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.address = self.process.stdout.readline().decode().strip()
        if not self.address:
            stop_process(self.process)
            raise Failed(f"dbus-daemon did not start: {self.process.stderr.read().decode(errors='replace')}")

    def stop(self):
        stop_process(self.process)


# --- Captured sound ---------------------------------------------------------------------

class Capture:
    """The raw output stream that SDL's disk driver writes to a file."""

    def __init__(self, path):
        self.path = path

    def size(self):
        try:
            return os.path.getsize(self.path) // FRAME_BYTES * FRAME_BYTES
        except OSError:
            return 0

    def wait_until(self, offset, timeout=20):
        wait_for(timeout, lambda: (self.size() >= offset,
                                   f"the captured output did not reach {offset / BYTES_PER_SECOND:.2f} s"),
                 interval=0.05)

    def read(self, start, length):
        self.wait_until(start + length)
        with open(self.path, "rb") as f:
            f.seek(start)
            return f.read(length)

    def rms(self, start, length):
        return rms(self.read(start, length))

    def after(self, seconds_of_stream):
        """The offset `seconds_of_stream` after the output captured so far."""
        return self.size() + int(seconds_of_stream * RATE) * FRAME_BYTES

    def silences(self):
        """The stream in which silence is measured."""
        return self

    def first_sound(self, start, timeout=20):
        """The first frame at or after `start` that is not silent."""
        def probe():
            with open(self.path, "rb") as f:
                f.seek(start)
                data = f.read()
            i = len(data) - len(data.lstrip(b"\0"))
            if i + BYTES_PER_SECOND > len(data):
                return False, "no sound in the captured output"
            return True, start + i // FRAME_BYTES * FRAME_BYTES
        return wait_for(timeout, probe)

    def onset(self, start, timeout=20, within=None):
        """Where a tune begins after `start`: the first sound after a stretch of
        at least 256 silent frames. Between two tunes the output always
        carries such a gap (the output is stopped while the next tune loads, and
        the tune only starts with the next frame)."""
        def probe():
            with open(self.path, "rb") as f:
                f.seek(start)
                data = f.read()
            gap = data.find(b"\0" * 1024)
            if gap < 0:
                return False, "no silence between two tunes in the captured output"
            i = gap
            while i < len(data) and data[i] == 0:
                i += 1
            if i + BYTES_PER_SECOND > len(data):
                return False, "no tune began after the gap"
            return True, start + i // FRAME_BYTES * FRAME_BYTES
        return wait_for(timeout, probe)


class SqueezedCapture(Capture):
    """The output that Wine hands to ALSA's file plugin, read without its
    silent frames. The file's null device takes data faster than real time,
    while the player feeds waveOut in real time, so Wine fills each shortfall
    with periods of silence between the player's own samples. Without the
    silent frames the stream is the player's music, contiguous; offsets are
    counted in it. Music rarely has a frame of exact silence of its own.

    Wine's padding runs last 10 to 50 ms, and a tune change leaves a
    silence in the file too (the output stops, the tune loads, the output
    starts and the tune starts with the next frame). Neither has a fixed
    length, but close together the change's silence is the longest: a tune
    begins with the first sound after the longest silence that starts soon
    after the point given."""

    def silences(self):
        return Capture(self.path)

    def frames(self):
        try:
            with open(self.path, "rb") as f:
                raw = f.read()
        except OSError:
            raw = b""
        return array.array("I", raw[:len(raw) // FRAME_BYTES * FRAME_BYTES])

    def data(self):
        return array.array("I", (v for v in self.frames() if v)).tobytes()

    def size(self):
        return len(self.data())

    def read(self, start, length):
        self.wait_until(start + length)
        return self.data()[start:start + length]

    def first_sound(self, start, timeout=20):
        wait_for(timeout, lambda: (self.size() >= start + BYTES_PER_SECOND, "no sound in the captured output"))
        return start

    def onset(self, start, timeout=20, within=0.75):
        """Where a tune begins after `start`: the first sound after the
        longest silence that starts within `within` seconds of the file after
        the last sound before `start`."""
        def probe():
            frames = self.frames()
            kept, i = 0, 0
            while i < len(frames) and kept < start // FRAME_BYTES:
                kept += frames[i] != 0
                i += 1
            end = i + int(within * RATE)
            if len(frames) < end + RATE:
                return False, "the captured output does not reach past the tune change"
            longest, begin, run = 0, None, 0
            while i < len(frames) and (i < end or run):
                if frames[i]:
                    if run > longest:
                        longest, begin = run, kept * FRAME_BYTES
                    run = 0
                    kept += 1
                else:
                    run += 1
                i += 1
            if begin is None:
                return False, "no silence between two tunes in the captured output"
            if (len(frames) - frames.count(0)) * FRAME_BYTES < begin + BYTES_PER_SECOND:
                return False, "no tune began after the gap"
            return True, begin
        return wait_for(timeout, probe)


def rms(samples):
    """RMS amplitude (full scale 1.0) of raw output, measured by sox."""
    result = subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16",
                             "-c", "2", "-", "-n", "stat"], input=samples,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    m = re.search(rb"RMS\s+amplitude:\s*([0-9.]+)", result.stderr)
    if not m:
        raise Failed(f"sox could not measure the output: {result.stderr.decode(errors='replace')}")
    return float(m.group(1))


def same_music(a, b):
    """Two stretches of output hold the same music: sample by sample equal
    within a rounding step."""
    x, y = array.array("h", a), array.array("h", b)
    return len(x) == len(y) and all(abs(p - q) <= 2 for p, q in zip(x, y))


# --- A test module ------------------------------------------------------------------

def short_module(rows=16, speed=6):
    """A complete module of one channel playing a square tone for
    rows * speed ticks (16 * 6 at 125 beats per minute: about 1.9 s)."""
    out = bytearray()
    out += b"Extended Module: " + b"short tune".ljust(20, b"\0") + b"\x1a"
    out += b"quorrel e2e".ljust(20, b"\0") + struct.pack("<H", 0x0104)
    out += struct.pack("<IHHHHHHHH", 276, 1, 0, 2, 1, 1, 1, speed, 125) + bytes(256)
    pattern = bytes([49, 1, 0, 0, 0, 0x80]) + bytes([0x80, 0x80]) * (rows - 1)
    out += struct.pack("<IBHH", 9, 0, rows, len(pattern)) + pattern
    instrument = struct.pack("<I", 263) + b"square".ljust(22, b"\0") + struct.pack("<BHI", 0, 1, 40)
    out += instrument + bytes(263 - len(instrument))
    length = 32
    out += struct.pack("<IIIBbBBbB", length, 0, length, 64, 0, 1, 128, 0, 0) + b"square".ljust(22, b"\0")
    previous = 0
    for i in range(length):
        value = 100 if i < length // 2 else -100
        out.append((value - previous) & 0xFF)
        previous = value
    return bytes(out)


# --- Windows programs under Wine ---------------------------------------------------------------

class Wine:
    """Runs 64-bit Windows programs in a Wine prefix of the suite's own, with
    one wineserver kept for the whole suite (`wineserver -p`), so that each
    start costs a fraction of a second. Wine's desktop process stays with
    the X display of the first program, so every run shares one X server,
    which outlives the wineserver."""

    LOADER = "/usr/lib/wine/wine64"
    SERVER = "/usr/lib/wine/wineserver64"

    def __init__(self, prefix, workdir):
        self.prefix, self.workdir = prefix, workdir
        self.x = XServer(workdir)
        self.env = dict(WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG="-all", WINELOADER=self.LOADER,
                        WINESERVER=self.SERVER, WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        try:
            ready = os.path.join(prefix, ".quorrel-e2e-ready")
            if not os.path.exists(ready):
                run([self.LOADER, "wineboot", "-i"], env=self.program_env())
                # Without a window manager Wine's managed windows make each
                # DestroyWindow wait two seconds.
                run([self.LOADER, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                     "/d", "N", "/f"], env=self.program_env())
                run([self.SERVER, "-w"], env=self.program_env())
                open(ready, "w").close()
            # The server leaves a process of its own behind, which must not
            # hold our output open.
            if subprocess.run([self.SERVER, "-p"], env=self.program_env(), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode != 0:
                raise Failed("wineserver -p failed")
        except Failed:
            self.x.stop()
            raise

    def start_session(self, message_box):
        """Starts the session (Wine's desktop process and services) on the
        suite's X server with a message box that is closed once drawn: the
        first program of a session races their start, and its windows may
        stay unpainted for seconds."""
        box = self.x.spawn(self.command(message_box, "Wine session", "ready"), env=self.program_env(),
                           name="session")
        w = self.x.wait_window("Wine session", box, timeout=60)

        def drawn():
            shot = self.x.screenshot()
            colours = {shot.rgb(w[2] + i, w[3] + j) for j in range(w[5]) for i in range(w[4])}
            return len(colours) > 1, "the session's first message box is not drawn"
        wait_for(60, drawn, interval=0.2)
        self.x.key_ending(w[0], "Return")
        wait_exit(box, 20)

    def program_env(self, home=None, extra=None):
        env = dict(self.x.env, **self.env, **(extra or {}))
        if home:
            env["HOME"] = home
        return env

    def command(self, program, *args):
        return [self.LOADER, program, *args]

    def close(self):
        subprocess.run([self.SERVER, "-k"], env=self.program_env(), stderr=subprocess.DEVNULL)
        subprocess.run([self.SERVER, "-w"], env=self.program_env(), stderr=subprocess.DEVNULL)
        self.x.stop()


class SharedX:
    """The suite's one X server under Wine, handed to each run: ending a run
    ends the programs it started, not the server."""

    def __init__(self, x):
        self.server = x

    def __getattr__(self, name):
        return getattr(self.server, name)

    def stop(self):
        self.server.stop_programs()


# --- The checks ----------------------------------------------------------------------------

class Suite:
    def __init__(self, args, workdir):
        self.args = args
        self.workdir = workdir
        self.password = os.environ.get("QUORREL_ARTWORK_PASSWORD", "")
        self.failures = []
        self.skin = Skin(args.tool, args.packages, args.source, workdir, self.password)
        self.wine = None
        if args.wine:
            self.wine = Wine(args.wine, workdir)
            try:
                self.wine.start_session(args.message_box)
            except Failed:
                self.wine.close()
                raise

    def x_server(self):
        """A private X server for one run (the suite's shared one under Wine)."""
        return SharedX(self.wine.x) if self.wine else XServer(self.workdir)

    def close(self):
        if self.wine:
            self.wine.close()

    def check(self, name, fn, *fnargs):
        try:
            detail = fn(*fnargs)
            print(f"PASS {name}" + (f": {detail}" if detail else ""), flush=True)
            return True
        except Failed as e:
            print(f"FAIL {name}: {e}", flush=True)
        except Exception as e:  # a fault of the test itself still fails the check, with its cause
            print(f"FAIL {name}: {type(e).__name__}: {e}", flush=True)
        self.failures.append(name)
        return False

    # A copy of the player's folder in which a run may change the packages.
    def player_folder(self, name, tunes=True, tunes_path=None):
        folder = os.path.join(self.workdir, name)
        os.makedirs(folder)
        shutil.copy2(self.args.player, folder)
        shutil.copy2(os.path.join(self.args.packages, "artwork.dat"), folder)
        if tunes:
            shutil.copy2(tunes_path or os.path.join(self.args.packages, "tunes.rar"), folder)
        return folder

    def start_player(self, x, folder, capture_name, env_extra=None, cwd=None):
        """Starts the player in `folder`, from the working folder `cwd` (the
        player's own folder when not given)."""
        capture = os.path.join(self.workdir, capture_name + ".raw")
        program = os.path.join(folder, os.path.basename(self.args.player))
        if self.wine:
            # A home of the run's own whose ALSA configuration has one device:
            # the file plugin, receiving exactly what waveOut plays.
            home = os.path.join(self.workdir, capture_name + "-home")
            os.makedirs(home)
            with open(os.path.join(home, ".asoundrc"), "w") as f:
                f.write('pcm.!default { type file; slave.pcm "null"; file "%s"; format raw }\n' % capture)
            process = x.spawn(self.wine.command(program), env=self.wine.program_env(home, env_extra),
                              cwd=cwd or folder, name=capture_name)
            return process, SqueezedCapture(capture)
        env = dict(x.env, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture, **(env_extra or {}))
        process = x.spawn([program], env=env, cwd=cwd or folder, name=capture_name)
        return process, Capture(capture)

    # --- Reading the screen

    def cut_out(self, px, py):
        """Whether the window leaves the pixel to what lies behind it. On
        Linux without a compositing manager the player takes the region path,
        shaped by the mask; on Windows the display always carries per-pixel
        alpha, so the player takes the layered path, where the frame's fully
        transparent pixels are left out."""
        if self.wine:
            return self.skin.base.at(px, py) >> 24 == 0
        return self.skin.mask.at(px, py) == OUTSIDE

    def cut_out_means(self):
        return "of alpha 0" if self.wine else "outside the mask"

    def window_pixels_ok(self, shot, left, top, expect):
        """Compares the window's pixels with expect(x, y) -> colour or None
        (don't care); returns (wrong count, first differences)."""
        wrong, notes = 0, []
        for y in range(self.skin.height):
            for x in range(self.skin.width):
                want = expect(x, y)
                if want is None:
                    continue
                got = shot.rgb(left + x, top + y)
                if not close_enough(got, want, 1):
                    wrong += 1
                    if len(notes) < 4:
                        notes.append(f"({x},{y}) is {bytes(got).hex()} not {bytes(want).hex()}")
        return wrong, notes

    def banner_expect(self, text, scroll=0):
        whites, width = self.skin.strip(text)
        top = BANNER_MIDDLE_Y - 4
        if width >= BANNER_WIDTH:
            lit = {(BANNER_LEFT + sx - scroll, top + sy) for sx, sy in whites
                   if 0 <= sx - scroll < BANNER_WIDTH}
        else:
            x0 = BANNER_CENTRE_X - width // 2
            lit = {(x0 + sx, top + sy) for sx, sy in whites}
        return lit

    def banner_shows(self, shot, left, top, text, scroll=0):
        lit = self.banner_expect(text, scroll)
        for y in range(BANNER_MIDDLE_Y - 4, BANNER_MIDDLE_Y + 4):
            for x in range(BANNER_LEFT, BANNER_LEFT + BANNER_WIDTH):
                want = (255, 255, 255) if (x, y) in lit else displayed(self.skin.base.at(x, y))
                if not close_enough(shot.rgb(left + x, top + y), want, 1):
                    return False
        return True

    def read_time(self, shot, left, top):
        """The elapsed time the window shows, read cell by cell against the
        font's glyphs over the base picture; None when it cannot be read."""
        cx, cy = TIME_CENTRE
        for length in (4, 5, 6):
            x0, y0 = cx - 4 * length, cy - 4
            text = ""
            for cell in range(length):
                found = None
                for ch, whites in self.skin.glyphs.items():
                    if all(close_enough(shot.rgb(left + x0 + 8 * cell + gx, top + y0 + gy),
                                        (255, 255, 255) if (gx, gy) in whites else
                                        displayed(self.skin.base.at(x0 + 8 * cell + gx, y0 + gy)), 1)
                           for gy in range(8) for gx in range(8)):
                        found = ch
                        break
                if found is None:
                    break
                text += found
            if re.fullmatch(r"\d+:\d\d", text):
                m, s = text.split(":")
                return int(m) * 60 + int(s)
        return None

    def time_shown(self, x, win):
        return self.read_time(x.screenshot(), win[0], win[1])

    def wait_title(self, x, win, index, timeout=10):
        title = self.skin.titles[index]
        return wait_for(timeout, lambda: (self.banner_shows(x.screenshot(), win[0], win[1], title),
                                          f"the banner does not show \"{title}\""), interval=0.05)

    def wait_time(self, x, win, accept, what, timeout=6):
        def probe():
            t = self.time_shown(x, win)
            if t is not None and accept(t):
                return True, t
            return False, f"{what}; the time shown is {fmt_time(t)}"
        return wait_for(timeout, probe, interval=0.05)

    def shows_skin(self, x, win):
        """The window shows the skin with the first title, the elapsed time and
        the volume at its start value; where it is cut out, the background."""
        # The title settles after its 17-frame fade-in; by then the
        # time reads 0:00 or a little more.
        self.wait_title(x, win, 0)
        shot = x.screenshot()
        shown = self.read_time(shot, *win)
        if shown is None:
            raise Failed("no elapsed time can be read at the time display")
        lit_title = self.banner_expect(self.skin.titles[0])
        time_text = fmt_time(shown)
        tx0 = TIME_CENTRE[0] - 4 * len(time_text)
        lit_time = {(tx0 + 8 * i + gx, TIME_CENTRE[1] - 4 + gy)
                    for i, ch in enumerate(time_text) for gx, gy in self.skin.glyphs[ch]}
        bar = self.skin.sprites["volume"]
        _, bar_left, bar_top, _ = WIDGETS["volume"]
        lit_columns = bar.width * START_VOLUME // 100

        def expect(px, py):
            if self.cut_out(px, py):
                return BACKGROUND
            if self.skin.is_meter(px, py):
                return None  # follows the music
            if (px, py) in lit_title or (px, py) in lit_time:
                return (255, 255, 255)
            if bar_left <= px < bar_left + lit_columns and bar_top <= py < bar_top + bar.height:
                return displayed(bar.at(px - bar_left, py - bar_top))
            return displayed(self.skin.base.at(px, py))
        wrong, notes = self.window_pixels_ok(shot, *win, expect)
        if wrong:
            raise Failed(f"{wrong} pixels differ from the skin with the first title, "
                         f"the time {time_text} and the volume at {START_VOLUME}: {'; '.join(notes)}")
        outside = sum(1 for py in range(self.skin.height) for px in range(self.skin.width)
                      if self.cut_out(px, py))
        return (f"base.png with \"{self.skin.titles[0]}\", {time_text} and {lit_columns} volume "
                f"columns; {outside} pixels {self.cut_out_means()} show the background")

    def follows_music(self, px, py):
        """Whether the window pixel belongs to the meters or the elapsed time,
        which change while a tune plays."""
        return self.skin.is_meter(px, py) or (abs(px - TIME_CENTRE[0]) <= 24 and abs(py - TIME_CENTRE[1]) <= 6)

    def settled_pixels(self, x, win, timeout=10):
        """The window's pixels, (x, y) -> colour in skin pixels, once two
        screenshots a third of a second apart agree everywhere but the meters
        and the time: the title has faded in."""
        previous = {}

        def probe():
            shot = x.screenshot()
            pixels = {(px, py): shot.rgb(win[0] + px, win[1] + py)
                      for py in range(self.skin.height) for px in range(self.skin.width)}
            steady = {p: c for p, c in pixels.items() if not self.follows_music(*p)}
            done = steady == previous.get("steady")
            previous["steady"] = steady
            return done, (pixels if done else "the window's pixels keep changing")
        return wait_for(timeout, probe, interval=0.33)

    def unchanging_skin(self, px, py):
        """The skin's colour at a window pixel that no playing tune changes;
        None for the outside of the mask, the meters, the banner, the time
        and the volume bar."""
        if self.skin.mask.at(px, py) == OUTSIDE or self.follows_music(px, py):
            return None
        if BANNER_LEFT <= px < BANNER_LEFT + BANNER_WIDTH and abs(py - BANNER_MIDDLE_Y) <= 5:
            return None
        bar = self.skin.sprites["volume"]
        _, bar_left, bar_top, _ = WIDGETS["volume"]
        if bar_left <= px < bar_left + bar.width and bar_top <= py < bar_top + bar.height:
            return None
        return displayed(self.skin.base.at(px, py))

    # --- The runs

    def main_run(self):
        """One player session driven through most of what a person does."""
        x = self.x_server()
        try:
            x.background()
            folder = self.player_folder("main")
            spawned = time.monotonic()
            player, capture = self.start_player(x, folder, "main")
            state = {}

            def appears():
                w = x.wait_window("Quorrel #1", player)
                state["shown_at"] = capture.size()
                state["start_time"] = time.monotonic() - spawned
                # The window is made once: the one first seen is the one
                # measured here and closed at the end.
                try:
                    gx, gy, gw, gh = x.geometry(w[0])
                except Failed as e:
                    raise Failed(f"the window first seen is gone: {e}; the player said: {read_log(player)}")
                state["id"] = w[0]
                want = ((SCREEN_W - self.skin.width) >> 1, (SCREEN_H - self.skin.height) >> 1)
                if (gw, gh) != (self.skin.width, self.skin.height):
                    raise Failed(f"the window is {gw}x{gh}, the skin {self.skin.width}x{self.skin.height}")
                if (gx, gy) != want:
                    raise Failed(f"the window is at {gx},{gy}, centred would be {want[0]},{want[1]}")
                state["win"] = (gx, gy)
                return f"{gw}x{gh} at {gx},{gy}, {state['start_time']:.2f} s after the start"
            if not self.check("window appears centred at the skin's size", appears):
                return
            win = state["win"]

            def looks_like_skin():
                return self.shows_skin(x, win)
            self.check("shaped like the mask and showing the skin with the first title", looks_like_skin)

            def music_at_once():
                # The output opens before the window is made and the music
                # starts right after, so it is measured from the moment the
                # window was seen, in the output's own time.
                first = capture.first_sound(0)
                lag = (first - state["shown_at"]) / BYTES_PER_SECOND
                if lag > 1:
                    raise Failed(f"the music began {lag:.2f} s of output after the window appeared")
                level = capture.rms(first, BYTES_PER_SECOND)
                if level < MUSIC_RMS:
                    raise Failed(f"the first second of output has RMS {level:.4f}")
                state["tune0"] = first
                return (f"music began {first / BYTES_PER_SECOND:.2f} s after the output opened "
                        f"({lag:+.2f} s from the window being seen); RMS {level:.3f} over its first second")
            self.check("music plays within a second of the window appearing", music_at_once)

            def counts_up():
                first = self.wait_time(x, win, lambda t: True, "no time")
                later = self.wait_time(x, win, lambda t: t > first, f"the time stays at {fmt_time(first)}",
                                       timeout=4)
                if later - first > 2:
                    raise Failed(f"the time jumped from {fmt_time(first)} to {fmt_time(later)}")
                return f"{fmt_time(first)} then {fmt_time(later)}"
            self.check("the elapsed time counts up", counts_up)

            def pause_and_play():
                x.click(*self.at(win, "pause"))
                # The button lights in the frame that performs the pause.
                wait_for(5, lambda: (self.sprite_lit(x, win, "pause"), "the pause button does not light"))
                held = self.wait_time(x, win, lambda t: True, "no time")
                silences = capture.silences()
                start = silences.after(0.1)
                time.sleep(2.3)
                still = self.time_shown(x, win)
                quiet = silences.rms(start, silences.size() - start)
                if still != held:
                    raise Failed(f"while paused the time went from {fmt_time(held)} to {fmt_time(still)}")
                if quiet > SILENT_RMS:
                    raise Failed(f"while paused the output has RMS {quiet:.4f}")
                paused_at = capture.size()
                x.click(*self.at(win, "play"))
                resumed = self.wait_time(x, win, lambda t: t > held, f"after play the time stays at {fmt_time(held)}",
                                         timeout=4)
                if resumed > held + 2:
                    raise Failed(f"after play the time went from {fmt_time(held)} to {fmt_time(resumed)}")
                begin = capture.onset(paused_at)
                level = capture.rms(begin, BYTES_PER_SECOND // 2)
                if level < MUSIC_RMS:
                    raise Failed(f"after play the output has RMS {level:.4f}")
                if same_music(capture.read(begin, BYTES_PER_SECOND // 2),
                              capture.read(state["tune0"], BYTES_PER_SECOND // 2)):
                    raise Failed("play after pause started the tune again from its beginning")
                return (f"time held at {fmt_time(held)} for 2.3 s with output RMS {quiet:.4f}, "
                        f"then {fmt_time(resumed)}, and music (RMS {level:.3f}) resumed where it stopped")
            if "tune0" in state:
                self.check("pause stops sound and time; play resumes both", pause_and_play)

            def stop_rewinds():
                started = time.monotonic()
                self.stop(x, win)
                took = time.monotonic() - started
                time.sleep(1.2)
                if self.time_shown(x, win) != 0:
                    raise Failed("while stopped the time moved on from 0:00")
                stopped_at = capture.size()
                x.click(*self.at(win, "play"))
                later = self.wait_time(x, win, lambda t: t >= 2, "after play the time does not count on", timeout=5)
                begin = capture.onset(stopped_at)
                if not same_music(capture.read(begin, BYTES_PER_SECOND // 2),
                                  capture.read(state["tune0"], BYTES_PER_SECOND // 2)):
                    raise Failed("after stop and play the tune does not start from its beginning")
                return f"0:00 within {took:.2f} s and held while stopped; after play {fmt_time(later)}, the tune from its start"
            if "tune0" in state:
                self.check("stop rewinds; play starts again", stop_rewinds)

            def switch(widget, index, must_match=None, must_differ=()):
                before = capture.size()
                x.click(*self.at(win, widget))
                self.wait_title(x, win, index)
                begin = capture.onset(before)
                music = capture.read(begin, BYTES_PER_SECOND // 2)
                level = rms(music)
                if level < MUSIC_RMS:
                    raise Failed(f"after {widget} the output has RMS {level:.4f}")
                if must_match and not same_music(music, capture.read(state[must_match], BYTES_PER_SECOND // 2)):
                    raise Failed(f"after {widget} the music is not the beginning of tune {must_match[4:]}")
                for other in must_differ:
                    if same_music(music, capture.read(state[other], BYTES_PER_SECOND // 2)):
                        raise Failed(f"after {widget} the music is still tune {other[4:]}")
                state[f"tune{index}"] = begin
                return f"\"{self.skin.titles[index]}\", music RMS {level:.3f}"
            if "tune0" in state:
                self.check("next shows the second title and plays other music",
                           switch, "next", 1, None, ("tune0",))
                if "tune1" in state:
                    self.check("previous returns to the first title and its music",
                               switch, "previous", 0, "tune0", ("tune1",))
                    self.check("previous from the first tune reaches the ninth",
                               switch, "previous", 8, None, ("tune0", "tune1"))
                    self.check("next from the ninth tune wraps to the first",
                               switch, "next", 0, "tune0", ("tune8",))

            def volume_in_proportion():
                reference = capture.rms(state["tune0"], BYTES_PER_SECOND)
                bar_left, bar_top = WIDGETS["volume"][1], WIDGETS["volume"][2]
                bar = self.skin.sprites["volume"]
                results = []
                for percent in (50, 25):
                    relative = (percent * bar.width + 99) // 100  # x * 100 / width gives percent
                    x.click(win[0] + bar_left + relative, win[1] + bar_top + bar.height // 2)
                    self.wait_volume_bar(x, win, percent)
                    # The same stretch of music as at the start: stop rewinds.
                    self.stop(x, win)
                    stopped_at = capture.size()
                    x.click(*self.at(win, "play"))
                    level = capture.rms(capture.onset(stopped_at), BYTES_PER_SECOND)
                    ratio = level / reference
                    want = percent / START_VOLUME
                    if abs(ratio - want) > 0.04 * want + 0.005:
                        raise Failed(f"at {percent}% the RMS is {level:.4f}, {ratio:.3f} of the RMS at "
                                     f"{START_VOLUME}% ({reference:.4f}); expected {want:.3f}")
                    results.append(f"{percent}%: {ratio:.3f} of the level at {START_VOLUME}%")
                x.click(win[0] + bar_left, win[1] + bar_top + bar.height // 2)
                self.wait_volume_bar(x, win, 0)
                silences = capture.silences()
                start = silences.after(0.1)
                level = silences.rms(start, BYTES_PER_SECOND)
                if level > SILENT_RMS:
                    raise Failed(f"after a click on the bar's left edge the output has RMS {level:.4f}")
                results.append(f"left edge: RMS {level:.4f}")
                return "; ".join(results)
            if "tune0" in state:
                self.check("the volume bar sets loudness in proportion; its left edge silences",
                           volume_in_proportion)

            def credits():
                x.click(win[0] + self.skin.empty_point()[0], win[1] + self.skin.empty_point()[1], button=3)
                wait_for(6, lambda: (self.banner_shows(x.screenshot(), *win, self.skin.credits),
                                     "the banner does not show the start of the credits line"), interval=0.05)
                return f"\"{self.skin.credits[:24]}...\""
            self.check("a right click shows the credits line", credits)

            def drag_moves():
                ex, ey = self.skin.empty_point()
                x.drag_30_15(win[0] + ex, win[1] + ey)
                want = (win[0] + 30, win[1] + 15)

                def moved():
                    w = x.shown_window("Quorrel #1")
                    g = w[2:4] if w else None
                    return g == want, (g if g == want else f"the window is at {g}, expected {want}")
                got = wait_for(3, moved)
                state["win"] = got
                return f"moved by 30,15 to {got[0]},{got[1]}"
            if self.check("dragging empty skin moves the window", drag_moves):
                win = state["win"]

            def close_button():
                now = x.window("Quorrel #1")
                if now is None or now[0] != state.get("id"):
                    raise Failed(f"the window first seen was {state.get('id')}, now it is "
                                 f"{now[0] if now else 'gone'}: it was made anew")
                x.click(*self.at(win, "close"))
                return expect_exit(player, 1, "the close button")
            self.check("the window keeps its id to the end; the close button ends the player with status 1",
                       close_button)
        finally:
            x.stop()

    def sprite_lit(self, x, win, widget, shot=None):
        """The button shows its held-down sprite."""
        shot = shot or x.screenshot()
        sprite, left, top = self.skin.sprites[widget], WIDGETS[widget][1], WIDGETS[widget][2]
        return all(close_enough(shot.rgb(win[0] + left + sx, win[1] + top + sy), displayed(sprite.at(sx, sy)), 1)
                   for sy in range(sprite.height) for sx in range(sprite.width))

    def stop(self, x, win):
        """Clicks stop and waits for the frame that performs it: the time
        shows 0:00 and play is no longer lit."""
        x.click(*self.at(win, "stop"))

        def stopped():
            shot = x.screenshot()
            shown = self.read_time(shot, *win)
            return (shown == 0 and not self.sprite_lit(x, win, "play", shot),
                    f"after stop the time shows {fmt_time(shown)}")
        wait_for(5, stopped, interval=0.05)

    def wait_volume_bar(self, x, win, percent):
        """Waits until the volume bar shows `percent` as lit columns of its sprite."""
        bar, left, top = self.skin.sprites["volume"], WIDGETS["volume"][1], WIDGETS["volume"][2]
        lit = bar.width * percent // 100

        def shows():
            shot = x.screenshot()
            return all(close_enough(shot.rgb(win[0] + left + bx, win[1] + top + by),
                                    displayed(bar.at(bx, by)) if bx < lit
                                    else displayed(self.skin.base.at(left + bx, top + by)), 1)
                       for by in range(bar.height) for bx in range(bar.width)), \
                f"the volume bar does not show {lit} lit columns for {percent}%"
        wait_for(5, shows, interval=0.05)

    def at(self, win, widget):
        px, py = self.skin.click_point(widget)
        return win[0] + px, win[1] + py

    def escape_run(self):
        x = self.x_server()
        try:
            player, _ = self.start_player(x, self.player_folder("escape"), "escape")

            def escape():
                w = x.wait_window("Quorrel #1", player)
                self.wait_title(x, x.geometry(w[0])[:2], 0)  # the frame loop runs
                w = x.wait_window("Quorrel #1", player)
                x.key_ending(w[0], "Escape")
                return expect_exit(player, 0, "Escape")
            self.check("Escape ends the player with status 0", escape)
        finally:
            x.stop()

    def elsewhere_run(self):
        """Started from another working folder, the player still finds the
        packages next to it: it shows the first title and plays."""
        x = self.x_server()
        try:
            elsewhere = os.path.join(self.workdir, "elsewhere")
            os.makedirs(elsewhere)
            player, capture = self.start_player(x, self.player_folder("beside"), "elsewhere", cwd=elsewhere)

            def plays():
                w = x.wait_window("Quorrel #1", player)
                self.wait_title(x, x.geometry(w[0])[:2], 0)
                first = capture.first_sound(0)
                level = capture.rms(first, BYTES_PER_SECOND)
                if level < MUSIC_RMS:
                    raise Failed(f"the first second of output has RMS {level:.4f}")
                x.key_ending(w[0], "Escape")
                expect_exit(player, 0, "Escape")
                return f"\"{self.skin.titles[0]}\" shown and music at RMS {level:.3f}"
            self.check("started from another folder, the player finds its packages and plays", plays)
        finally:
            x.stop()

    def scale_run(self):
        """At scale 2 (QUORREL_SCALE) the window is twice the skin's size,
        shows the skin enlarged by whole pixels, and every control does what
        it does at scale 1."""
        scale = 2
        x = XServer(self.workdir)
        try:
            x.background()
            player, capture = self.start_player(x, self.player_folder("scale"), "scale",
                                                {"QUORREL_SCALE": str(scale)})
            state = {}

            def size():
                w = x.wait_window("Quorrel #1", player)
                gx, gy, gw, gh = x.geometry(w[0])
                want = (self.skin.width * scale, self.skin.height * scale)
                if (gw, gh) != want:
                    raise Failed(f"the window is {gw}x{gh}, expected {want[0]}x{want[1]}")
                centred = ((SCREEN_W - want[0]) >> 1, (SCREEN_H - want[1]) >> 1)
                if (gx, gy) != centred:
                    raise Failed(f"the window is at {gx},{gy}, centred would be {centred[0]},{centred[1]}")
                state["id"], state["win"] = w[0], (gx, gy)
                x.enlarge(gx, gy, scale)
                return f"{gw}x{gh} at {gx},{gy}"
            if not self.check(f"at scale {scale} the window is {scale} times the skin's size, centred", size):
                return
            win = state["win"]
            self.check(f"at scale {scale} every pixel is the skin's, enlarged", self.shows_skin, x, win)

            def controls():
                done = []
                x.click(*self.at(win, "pause"))
                wait_for(5, lambda: (self.sprite_lit(x, win, "pause"), "the pause button does not light"))
                held = self.wait_time(x, win, lambda t: True, "no time")
                time.sleep(1.5)
                if self.time_shown(x, win) != held:
                    raise Failed("while paused the time moved on")
                done.append("pause holds the time")
                x.click(*self.at(win, "play"))
                self.wait_time(x, win, lambda t: t > held, "after play the time does not count on")
                done.append("play continues")
                self.stop(x, win)
                done.append("stop shows 0:00")
                x.click(*self.at(win, "next"))
                self.wait_title(x, win, 1)
                x.click(*self.at(win, "previous"))
                self.wait_title(x, win, 0)
                done.append("next and previous step the title")
                bar, (bar_left, bar_top) = self.skin.sprites["volume"], WIDGETS["volume"][1:3]
                for percent in (50, 25):
                    relative = (percent * bar.width + 99) // 100
                    x.click(win[0] + bar_left + relative, win[1] + bar_top + bar.height // 2)
                    self.wait_volume_bar(x, win, percent)
                done.append("the volume bar lights 50 % and 25 % at the same relative places")
                x.click(win[0] + self.skin.empty_point()[0], win[1] + self.skin.empty_point()[1], button=3)
                wait_for(6, lambda: (self.banner_shows(x.screenshot(), *win, self.skin.credits),
                                     "a right click does not show the credits"), interval=0.05)
                done.append("a right click shows the credits")
                return "; ".join(done)
            self.check(f"at scale {scale} each control does what it does at scale 1", controls)

            def drag_and_close():
                ex, ey = self.skin.empty_point()
                x.drag_30_15(win[0] + ex * scale, win[1] + ey * scale)
                want = (win[0] + 30, win[1] + 15)
                wait_for(3, lambda: (x.geometry(state["id"])[:2] == want,
                                     f"after the drag the window is at {x.geometry(state['id'])[:2]}, expected {want}"))
                x.enlarge(*want, scale)
                x.click(*self.at(want, "close"))
                return "moved by the pointer's 30,15 screen pixels; " + expect_exit(player, 1, "the close button")
            self.check(f"at scale {scale} a drag moves the window with the pointer; close ends with status 1",
                       drag_and_close)
        finally:
            x.stop()

    def depth_16_run(self):
        """On a 16-bit display without the shared-memory extension the frames
        go through SDL's window surface at two bytes a pixel. At scales 2 and
        3 the player stays up and shows what it shows at scale 1 there (the
        colours as the display has them), every pixel enlarged."""
        x = XServer(self.workdir, depth=16, server_options=["-extension", "MIT-SHM"])
        try:
            x.background()
            reference = {}

            def at_scale(scale):
                name = f"depth16-scale{scale}"
                player, _ = self.start_player(x, self.player_folder(name), name, {"QUORREL_SCALE": str(scale)})
                try:
                    w = x.wait_window("Quorrel #1", player)
                    gx, gy, gw, gh = x.geometry(w[0])
                    if (gw, gh) != (self.skin.width * scale, self.skin.height * scale):
                        raise Failed(f"the window is {gw}x{gh}, the skin {self.skin.width}x{self.skin.height}")
                    x.enlarge(gx, gy, scale)
                    pixels = self.settled_pixels(x, (gx, gy))
                    if scale == 1:
                        # The skin's colours, each within what 5 or 6 bits of a channel can tell.
                        wrong = [p for p, c in pixels.items()
                                 if (want := BACKGROUND if self.cut_out(*p) else self.unchanging_skin(*p))
                                 and not close_enough(c, want, 8)]
                        if wrong:
                            raise Failed(f"{len(wrong)} pixels are not the skin's, e.g. ({wrong[0][0]},{wrong[0][1]}) "
                                         f"is {pixels[wrong[0]]}")
                        reference.update(pixels)
                        said = "the skin's colours as 16 bits show them"
                    else:
                        wrong = [p for p, c in pixels.items()
                                 if c == EnlargedShot.MIXED or (not self.follows_music(*p) and c != reference[p])]
                        if wrong:
                            notes = [f"({px},{py}) is {pixels[(px, py)]}, at scale 1 {reference[(px, py)]}"
                                     for px, py in wrong[:4]]
                            raise Failed(f"{len(wrong)} pixels are not scale 1's, enlarged: {'; '.join(notes)}")
                        said = f"{len(pixels)} skin pixels as at scale 1, each a {scale}x{scale} square"
                    if player.poll() is not None:
                        raise Failed(f"the player ended with status {player.returncode}: {read_log(player)}")
                    x.key_ending(w[0], "Escape")
                    return f"{said}; " + expect_exit(player, 0, "Escape")
                finally:
                    stop_process(player)
            if self.check("on a 16-bit display without shared memory the player shows its skin", at_scale, 1):
                for scale in (2, 3):
                    self.check(f"on a 16-bit display without shared memory, at scale {scale} the player stays up "
                               f"and shows what it shows at scale 1, every pixel enlarged", at_scale, scale)
        finally:
            x.stop()

    def x_lost_run(self):
        """When the X server goes away under the running player, the player
        ends with status 1."""
        x = XServer(self.workdir)
        try:
            player, _ = self.start_player(x, self.player_folder("x-lost"), "x-lost")

            def ends():
                w = x.wait_window("Quorrel #1", player)
                self.wait_title(x, x.geometry(w[0])[:2], 0)  # the frame loop runs
                stop_process(x.xvfb)
                status = wait_exit(player, timeout=5)
                said = read_log(player)
                if status != 1:
                    raise Failed(f"the player ended with status {status}: {said}")
                if "the connection to the X server was lost" not in said:
                    raise Failed(f"the player did not say why it ended: {said!r}")
                return "status 1, saying the connection was lost"
            self.check("losing the X server ends the player with status 1", ends)
        finally:
            x.stop()

    def no_display_run(self):
        """Without a display the player says why in one line and ends with
        status 1, playing nothing."""
        folder = self.player_folder("no-display")
        # A display number no server runs on: its socket does not exist.
        unused = next(n for n in range(30001, 30100) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
        cases = [("DISPLAY unset", None, "DISPLAY is not set"),
                 ("no server", f":{unused}", f"the X server :{unused} does not answer")]
        for what, display, reason in cases:
            def says_why():
                capture = os.path.join(self.workdir, "no-display.raw")
                env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
                env.update(SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=capture)
                if display:
                    env["DISPLAY"] = display
                started = time.monotonic()
                try:
                    result = subprocess.run([os.path.join(folder, os.path.basename(self.args.player))],
                                            env=env, cwd=folder, stdout=subprocess.PIPE,
                                            stderr=subprocess.PIPE, timeout=10)
                except subprocess.TimeoutExpired:
                    raise Failed("the player still runs 10 s later")
                took = time.monotonic() - started
                said = result.stderr.decode(errors="replace")
                want = f"quorrel: cannot open a window on the display: {reason}\n"
                if result.returncode != 1 or said != want or result.stdout:
                    raise Failed(f"status {result.returncode}, standard error {said!r}, "
                                 f"standard output {result.stdout!r}; expected status 1 and {want!r}")
                if os.path.exists(capture):
                    raise Failed("the sound output was opened")
                return f"{want.strip()!r}, status 1 after {took:.2f} s, no sound output"
            self.check(f"{what}: one line on standard error, status 1, no music", says_why)

    def window_manager_run(self):
        """Minimising and closing from outside need a window manager."""
        if self.wine:
            self.minimise_and_close_request_wine()
            return
        x = self.x_server()
        try:
            x.spawn(["openbox", "--sm-disable"], name="openbox")
            wait_for(10, lambda: ("_NET_SUPPORTING_WM_CHECK(WINDOW)" in
                                  x.query("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                                  "openbox did not start"))
            player, _ = self.start_player(x, self.player_folder("wm"), "wm")
            state = {}

            def minimise():
                w = x.wait_window("Quorrel #1", player)
                state["id"] = w[0]
                wait_for(5, lambda: ("IsViewable" in x.query("xwininfo", "-id", w[0]), "the window is not shown"))
                gx, gy, _, _ = x.geometry(w[0])
                self.wait_title(x, (gx, gy), 0)
                x.click(*self.at((gx, gy), "minimize"))
                wait_for(5, lambda: ("Iconic" in x.query("xprop", "-id", w[0], "WM_STATE"),
                                     "WM_STATE is not Iconic"))
                wait_for(5, lambda: ("IsUnMapped" in x.query("xwininfo", "-id", w[0]),
                                     "the window is still mapped"))
                if player.poll() is not None:
                    raise Failed(f"the player ended with status {player.returncode}")
                return "WM_STATE Iconic, window unmapped, player running"
            self.check("minimise iconifies the window", minimise)

            def restore():
                if "id" not in state:
                    raise Failed("the window was not minimised")
                x.x("wmctrl", "-i", "-a", state["id"])
                wait_for(5, lambda: ("IsViewable" in x.query("xwininfo", "-id", state["id"]),
                                     "the window is not shown again"))
                # The server keeps nothing of an unmapped window: all of the
                # skin must come back, not only what changed since.
                win = x.geometry(state["id"])[:2]

                def skin_back():
                    wrong, notes = self.window_pixels_ok(x.screenshot(), *win, self.unchanging_skin)
                    return wrong == 0, f"{wrong} pixels differ from the skin: {'; '.join(notes)}"
                wait_for(5, skin_back)
                return "the whole skin is shown again"
            self.check("a window shown again after minimising shows all of the skin", restore)

            def close_request():
                if "id" not in state:
                    w = x.wait_window("Quorrel #1", player)
                    state["id"] = w[0]
                x.x("wmctrl", "-i", "-c", state["id"])
                return expect_exit(player, 0, "wmctrl -c")
            self.check("a close request from outside ends the player with status 0", close_request)
        finally:
            x.stop()

    def minimise_and_close_request_wine(self):
        """Under Wine the window is not handed to a window manager: a
        minimised window is marked iconic and put in the bottom left corner,
        mostly off the screen, while the player runs on; a close request is
        the WM_CLOSE that taskkill (without /f) sends to the program's
        windows, as a desktop's close command does."""
        x = self.x_server()
        try:
            player, _ = self.start_player(x, self.player_folder("wm"), "wm")

            def minimise():
                w = x.wait_window("Quorrel #1", player)
                win = x.geometry(w[0])[:2]
                self.wait_title(x, win, 0)
                w = x.wait_window("Quorrel #1", player)
                x.click(*self.at(win, "minimize"))

                def minimised():
                    hints = x.query("xprop", "-id", w[0], "WM_HINTS")
                    place = x.geometry(w[0])[:2]
                    return ("Iconic" in hints and place != win,
                            f"the window's hints say \"{hints.strip()}\" and it stands at {place}")
                wait_for(5, minimised)
                time.sleep(0.5)
                if player.poll() is not None:
                    raise Failed(f"the player ended with status {player.returncode}")
                return f"iconic, moved from {win} to {x.geometry(w[0])[:2]}; the player runs on"
            self.check("minimise makes the window iconic and moves it aside", minimise)

            def close_request():
                run(self.wine.command("taskkill", "/im", os.path.basename(self.args.player)),
                    env=self.wine.program_env())
                return expect_exit(player, 0, "taskkill (WM_CLOSE)")
            self.check("a close request from outside ends the player with status 0", close_request)
        finally:
            x.stop()

    def compositor_run(self):
        """Under a compositing manager the layered window shows the skin over
        what lies behind it: pixels outside the mask show the background,
        the skin's pixels blend by their own alpha."""
        x = self.x_server()
        try:
            x.background()
            x.spawn(["xcompmgr"], name="xcompmgr")
            time.sleep(0.5)
            player, _ = self.start_player(x, self.player_folder("compositor"), "compositor")

            def blends():
                w = x.wait_window("Quorrel #1", player)
                win = x.geometry(w[0])[:2]
                self.wait_title(x, win, 0)
                shot = x.screenshot()
                banner = {(bx, by) for bx in range(BANNER_LEFT, BANNER_LEFT + BANNER_WIDTH)
                          for by in range(BANNER_MIDDLE_Y - 4, BANNER_MIDDLE_Y + 4)}
                bar, bar_left, bar_top = self.skin.sprites["volume"], WIDGETS["volume"][1], WIDGETS["volume"][2]

                def expect(px, py):
                    if self.cut_out(px, py):
                        return BACKGROUND
                    if self.skin.is_meter(px, py) or (px, py) in banner or \
                            abs(px - TIME_CENTRE[0]) <= 24 and abs(py - TIME_CENTRE[1]) <= 4 or \
                            bar_left <= px < bar_left + bar.width and bar_top <= py < bar_top + bar.height:
                        return None  # drawn over the base by the player
                    pixel = self.skin.base.at(px, py)
                    a = pixel >> 24
                    return tuple(c + b * (255 - a) // 255 for c, b in zip(displayed(pixel), BACKGROUND))
                wrong, notes = self.window_pixels_ok(shot, *win, expect)
                if wrong:
                    raise Failed(f"{wrong} pixels differ from the skin over the background: {'; '.join(notes)}")
                return f"the skin blended over the background, cut out {self.cut_out_means()}"
            self.check("under a compositing manager the layered window shows the skin over what is behind",
                       blends)
        finally:
            x.stop()

    def loading_error_run(self, name, missing_lines, tunes, env_extra=None):
        """A start-up that finds data missing: the "Loading Error" box, pixel
        for pixel the box that shows exactly the expected report, and Enter
        ends the player with status 1."""
        x = self.x_server()
        try:
            player, _ = self.start_player(x, self.player_folder(name, tunes=tunes), name, env_extra)
            box = x.wait_window("Loading Error", player)
            if x.window("Quorrel #1"):
                raise Failed("the player window exists beside the error box")
            box, shown = self.box_pixels(x, box)
            x.key_ending(box[0], "Return")
            ended = expect_exit(player, 1, "Enter on the box")
            wait_for(5, lambda: (x.window("Loading Error") is None, "the box is still there"))
            text = "The following files are missing:\n" + "".join(line + "\n" for line in missing_lines)
            if self.wine:
                reference = x.spawn(self.wine.command(self.args.message_box, "Loading Error",
                                                      *text.splitlines()),
                                    env=self.wine.program_env(), name=name + "-reference")
            else:
                reference = x.spawn([sys.executable, "-c", REFERENCE_BOX, text], name=name + "-reference")
            ref_box = x.wait_window("Loading Error", reference)
            ref_box, expected = self.box_pixels(x, ref_box)
            x.key_ending(ref_box[0], "Return")
            wait_exit(reference)
            if box[4:] != ref_box[4:]:
                raise Failed(f"the box is {box[4]}x{box[5]}; a box listing {missing_lines} is "
                             f"{ref_box[4]}x{ref_box[5]}")
            if shown != expected:
                raise Failed(f"the box's text differs from a box listing {missing_lines}")
            return f"the box lists {len(missing_lines)} line(s) as expected; {ended}"
        finally:
            x.stop()

    def box_pixels(self, x, box):
        """The box as last seen, and its pixels once it is drawn: two
        screenshots in a row agree and it is not one plain colour. The box is
        looked up again each time, since Wine may place or size it anew after
        first showing it."""
        def settled(previous=[None]):
            now = x.shown_window(box[1]) or box
            shot = x.screenshot()
            pixels = [shot.rgb(now[2] + i, now[3] + j) for j in range(now[5]) for i in range(now[4])]
            done = (now, pixels) == previous[0] and len(set(pixels)) > 1
            previous[0] = (now, pixels)
            return done, ((now, pixels) if done else "the message box is not drawn")
        # A busy machine can keep Wine's first paint of a box waiting.
        return wait_for(15, settled, interval=0.2)

    def media_run(self):
        """The desktop's media controls, driven with playerctl over a private
        session bus, and the keys, which do the same from the window."""
        bus = SessionBus()
        x = XServer(self.workdir)
        try:
            env = dict(x.env, DBUS_SESSION_BUS_ADDRESS=bus.address)
            player, _ = self.start_player(x, self.player_folder("media"), "media",
                                          {"DBUS_SESSION_BUS_ADDRESS": bus.address})

            def ctl(*args):
                return run(["playerctl", "-p", "quorrel", *args], env=env).decode(errors="replace").strip()

            def parts(index):
                m = re.fullmatch(r"(.*?) *\[([^\]]*)\]", self.skin.titles[index])
                return (m.group(1), m.group(2)) if m else (self.skin.titles[index], "")

            def wait_ctl(what, want, *args):
                got = {}

                def probe():
                    try:
                        got["value"] = ctl(*args)
                    except Failed as e:
                        return False, str(e)
                    return got["value"] == want, f"playerctl {' '.join(args)} says \"{got['value']}\", not \"{want}\""
                wait_for(5, probe)
                return f"{what} \"{want}\""

            state = {}

            def offered():
                w = x.wait_window("Quorrel #1", player)
                state["id"] = w[0]
                state["win"] = x.geometry(w[0])[:2]
                self.wait_title(x, state["win"], 0)
                names = wait_for(5, lambda: ("quorrel" in run(["playerctl", "-l"], env=env).decode().split(),
                                             "playerctl -l does not list quorrel"))
                title, artist = parts(0)
                notes = [wait_ctl("title", title, "metadata", "title"),
                         wait_ctl("artist", artist, "metadata", "artist"),
                         wait_ctl("status", "Playing", "status")]
                length = int(ctl("metadata", "mpris:length"))
                if not 10_000_000 < length < 3_600_000_000:
                    raise Failed(f"mpris:length is {length} microseconds")
                track = ctl("metadata", "mpris:trackid").strip("'")
                if not track.startswith("/"):
                    raise Failed(f"mpris:trackid is \"{track}\"")
                return "; ".join(notes) + f"; length {length / 1e6:.1f} s; track {track}"
            if not self.check("the player offers the media controls on the session bus", offered):
                return
            win = state["win"]

            def next_tune():
                ctl("next")
                self.wait_title(x, win, 1)
                return "the skin shows the next title; " + wait_ctl("playerctl says", parts(1)[0], "metadata", "title")
            self.check("playerctl next changes the title on the skin and in the metadata", next_tune)

            def paused_as_told(held):
                wait_ctl("status", "Paused", "status")
                position = float(ctl("position"))
                if abs(position - held) > 1:
                    raise Failed(f"while paused the position is {position:.1f} s and the time {fmt_time(held)}")

            def hold_and_continue(pause, play, how):
                return self.holds_and_continues(x, win, pause, play, how, paused_as_told,
                                                lambda: wait_ctl("status", "Playing", "status"))
            self.check("playerctl pause and play hold and continue the time",
                       hold_and_continue, lambda: ctl("pause"), lambda: ctl("play"), "playerctl")

            def volume_quarter():
                ctl("volume", "0.25")
                self.wait_volume_bar(x, win, 25)
                said = float(ctl("volume"))
                if abs(said - 0.25) > 1e-6:
                    raise Failed(f"playerctl volume says {said}")
                return "a quarter of the volume bar lit; playerctl volume says 0.25"
            self.check("playerctl volume 0.25 lights a quarter of the volume bar", volume_quarter)

            def set_volume(value):
                """Sets the Volume property over the bus with `value` as dbus-send
                reads a double (strtod: "nan" and "inf" too); returns the error
                the player answered, or None when it accepted."""
                result = subprocess.run(["dbus-send", f"--bus={bus.address}", "--print-reply",
                                         "--dest=org.mpris.MediaPlayer2.quorrel", "/org/mpris/MediaPlayer2",
                                         "org.freedesktop.DBus.Properties.Set", "string:org.mpris.MediaPlayer2.Player",
                                         "string:Volume", f"variant:double:{value}"],
                                        env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                if result.returncode == 0:
                    return None
                said = result.stderr.decode(errors="replace").strip()
                error = re.match(r"Error (\S+?):", said)
                if not error:
                    raise Failed(f"dbus-send {value} failed: {said}")
                return error.group(1)

            def volume_values():
                done = []
                # Numbers beyond 0 to 1 are taken as its ends.
                for value, percent, said in (("1.5", 100, "1.000000"), ("-0.5", 0, "0.000000"),
                                             ("inf", 100, "1.000000"), ("0.25", 25, "0.250000")):
                    error = set_volume(value)
                    if error:
                        raise Failed(f"Volume {value} was answered with {error}")
                    self.wait_volume_bar(x, win, percent)
                    wait_ctl("volume", said, "volume")
                    done.append(f"{value} sets {percent} %")
                # Not a number is refused, and the volume stays as it was.
                for value in ("nan", "-nan"):
                    error = set_volume(value)
                    if error != "org.freedesktop.DBus.Error.InvalidArgs":
                        raise Failed(f"Volume {value} was answered with {error or 'success'}, not InvalidArgs")
                    time.sleep(0.3)
                    self.wait_volume_bar(x, win, 25)
                    wait_ctl("volume", "0.250000", "volume")
                    done.append(f"{value} is refused with InvalidArgs and the volume stays 25 %")
                return "; ".join(done)
            self.check("Volume set over the bus: numbers are clamped to 0 to 1, not a number is refused",
                       volume_values)

            def key(name):
                x.x("xdotool", "key", "--window", state["id"], name)

            self.check("Space holds and continues the time as pause and play do",
                       hold_and_continue, lambda: key("space"), lambda: key("space"), "Space")

            def arrows_step_tunes():
                key("Right")
                self.wait_title(x, win, 2)
                wait_ctl("title", parts(2)[0], "metadata", "title")
                key("Left")
                self.wait_title(x, win, 1)
                return "Right showed the third title, Left the second again; " + \
                    wait_ctl("playerctl says", parts(1)[0], "metadata", "title")
            self.check("Right and Left step to the next and previous tune", arrows_step_tunes)

            def volume_settles(percent):
                """The bar shows `percent` and, half a second later, the player
                still says so: a press lost stops short of it, one too many
                passes it by."""
                self.wait_volume_bar(x, win, percent)
                time.sleep(0.5)
                return wait_ctl("playerctl says", f"{percent / 100:.6f}", "volume")

            def arrows_change_volume():
                key("Up")
                volume_settles(30)
                key("Down")
                key("Down")
                said = [f"Up 30 %, Down twice 20 %: {volume_settles(20)}"]
                # Presses sent with no delay between them, many within one
                # frame: each counts once, one a frame.
                for name, count, percent in (("Up", 2, 30), ("Up", 12, 90), ("Down", 15, 15)):
                    x.x("xdotool", "key", "--window", state["id"], "--delay", "0", *[name] * count)
                    said.append(f"{count} x {name} at once {percent} %: {volume_settles(percent)}")
                return "; ".join(said)
            self.check("Up and Down change the volume by 5", arrows_change_volume)

            def stop_and_quit():
                ctl("stop")
                wait_ctl("status", "Stopped", "status")
                self.wait_time(x, win, lambda t: t == 0, "the time is not 0:00 after stop")
                x.key_ending(state["id"], "Escape")
                return expect_exit(player, 0, "Escape")
            self.check("playerctl stop rewinds; Escape still ends the player", stop_and_quit)
        finally:
            x.stop()
            bus.stop()

    def holds_and_continues(self, x, win, pause, play, how, paused=None, playing=None):
        """pause() holds the elapsed time, lighting the pause button, and
        play() lets it count on; paused(held) and playing() check what else
        should follow each."""
        pause()
        wait_for(5, lambda: (self.sprite_lit(x, win, "pause"), "the pause button does not light"))
        held = self.wait_time(x, win, lambda t: True, "no time")
        time.sleep(2.3)
        still = self.time_shown(x, win)
        if still != held:
            raise Failed(f"while paused by {how} the time went from {fmt_time(held)} to {fmt_time(still)}")
        if paused:
            paused(held)
        play()
        if playing:
            playing()
        later = self.wait_time(x, win, lambda t: t > held, f"the time stays at {fmt_time(held)}", timeout=4)
        if later - held > 2:
            raise Failed(f"after play the time jumped from {fmt_time(held)} to {fmt_time(later)}")
        return f"held at {fmt_time(held)} for 2.3 s, then {fmt_time(later)}"

    def keys_run(self):
        """The keys, without the media controls (on Linux the media run
        checks both together): Space, the arrows, then Escape."""
        x = self.x_server()
        try:
            player, _ = self.start_player(x, self.player_folder("keys"), "keys")
            w = x.wait_window("Quorrel #1", player)
            win = x.geometry(w[0])[:2]
            self.wait_title(x, win, 0)

            def key(name):
                x.x("xdotool", "key", "--window", w[0], name)

            self.check("Space holds and continues the time as pause and play do",
                       self.holds_and_continues, x, win, lambda: key("space"), lambda: key("space"), "Space")

            def arrows_step_tunes():
                key("Right")
                self.wait_title(x, win, 1)
                key("Left")
                self.wait_title(x, win, 0)
                key("Left")
                self.wait_title(x, win, 8)
                return "Right showed the second title, Left the first again, Left once more the ninth"
            self.check("Right and Left step to the next and previous tune", arrows_step_tunes)

            def arrows_change_volume():
                key("Up")
                self.wait_volume_bar(x, win, START_VOLUME + 5)
                # One key at a time: each step is seen on the bar.
                key("Down")
                self.wait_volume_bar(x, win, START_VOLUME)
                key("Down")
                self.wait_volume_bar(x, win, START_VOLUME - 5)
                # Two presses at once, within one frame: each still counts.
                x.x("xdotool", "key", "--window", w[0], "--delay", "0", "Up", "Up")
                self.wait_volume_bar(x, win, START_VOLUME + 5)
                return (f"Up lit {START_VOLUME + 5} %, Down {START_VOLUME} %, Down again {START_VOLUME - 5} %, "
                        f"Up twice at once {START_VOLUME + 5} %")
            self.check("Up and Down change the volume by 5", arrows_change_volume)

            def escape():
                x.key_ending(w[0], "Escape")
                return expect_exit(player, 0, "Escape")
            self.check("Escape ends the player with status 0 after the other keys", escape)
        finally:
            x.stop()

    def no_bus_run(self):
        """Without a session bus the player runs as before and says nothing."""
        x = XServer(self.workdir)
        try:
            runtime = os.path.join(self.workdir, "no-bus-runtime")
            os.makedirs(runtime, mode=0o700)
            env = {k: v for k, v in x.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
            # The dummy output: the disk driver announces itself on stderr.
            env.update(XDG_RUNTIME_DIR=runtime, SDL_AUDIODRIVER="dummy")
            folder = self.player_folder("no-bus")
            player = x.spawn([os.path.join(folder, os.path.basename(self.args.player))], env=env,
                             cwd=folder, name="no-bus")

            def silent():
                w = x.wait_window("Quorrel #1", player)
                win = x.geometry(w[0])[:2]
                self.wait_title(x, win, 0)
                self.wait_time(x, win, lambda t: t >= 1, "the time does not count")
                # Nor does anything start a bus for it (libdbus would, for
                # SDL's input methods, through dbus-launch).
                started = bus_processes_on(env["DISPLAY"])
                if started:
                    raise Failed(f"a session bus was started for the player: {', '.join(started)}")
                x.key_ending(w[0], "Escape")
                ended = expect_exit(player, 0, "Escape")
                said = read_log(player)
                if said:
                    raise Failed(f"the player said: {said}")
                return f"it played and said nothing; {ended}"
            self.check("without a session bus the player runs and says nothing", silent)
        finally:
            x.stop()

    def tune_end_run(self):
        """The end of a tune starts the next: the first entry of a test package
        is a module of under four seconds, so that its title stays in view
        for some seconds on a busy machine."""
        tunes_dir = os.path.join(self.workdir, "tunes")
        os.makedirs(tunes_dir)
        env = {k: v for k, v in os.environ.items() if k != "QUORREL_PASSWORD"}
        for entry in self.skin.entries[1:]:
            run([self.args.tool, "extract", os.path.join(self.args.packages, "tunes.rar"), entry,
                 "-o", os.path.join(tunes_dir, entry)], env=env)
        with open(os.path.join(tunes_dir, self.skin.entries[0]), "wb") as f:
            f.write(short_module(rows=32))
        package = os.path.join(self.workdir, "short-tunes.rar")
        run([self.args.tool, "pack", package, *self.skin.entries, "--base", tunes_dir], env=env)
        folder = self.player_folder("tune-end", tunes_path=package)
        os.rename(os.path.join(folder, "short-tunes.rar"), os.path.join(folder, "tunes.rar"))

        x = self.x_server()
        try:
            player, capture = self.start_player(x, folder, "tune-end")

            def next_on_end():
                w = x.wait_window("Quorrel #1", player)
                win = x.geometry(w[0])[:2]
                self.wait_title(x, win, 0)
                short = capture.first_sound(0)
                level = capture.rms(short, BYTES_PER_SECOND // 2)
                if level < MUSIC_RMS:
                    raise Failed(f"the short tune plays with RMS {level:.4f}")
                # Play is not lit at start (the skin check of the main run);
                # the switch lights it as a click on play would.
                self.wait_title(x, win, 1, timeout=15)
                if not self.sprite_lit(x, win, "play"):
                    raise Failed("after the switch the play button is not lit")
                # The next music follows the short tune's end, which comes
                # about 3.8 s of output after its start: the first onset past
                # the short tune's first half second.
                begin = capture.onset(short + BYTES_PER_SECOND // 2, within=5)
                gap = (begin - short) / BYTES_PER_SECOND
                if not 3.4 < gap < 7:
                    raise Failed(f"the next music began {gap:.2f} s after the short tune")
                after = capture.rms(begin, BYTES_PER_SECOND)
                if after < MUSIC_RMS:
                    raise Failed(f"after the short tune ended the output has RMS {after:.4f}")
                if same_music(capture.read(begin, BYTES_PER_SECOND // 2), capture.read(short, BYTES_PER_SECOND // 2)):
                    raise Failed("the short tune started again instead of the next")
                return (f"\"{self.skin.titles[1]}\" followed with the play button lit; its music (RMS {after:.3f}) "
                        f"began {gap:.2f} s of output after the short tune")
            self.check("the end of a tune starts the next", next_on_end)
        finally:
            x.stop()


# Shows the "Loading Error" box through the same library the player uses,
# with the text given as the first argument.
REFERENCE_BOX = r"""
import ctypes, ctypes.util, sys
sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
sdl.SDL_ShowSimpleMessageBox.argtypes = [ctypes.c_uint32, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_void_p]
sys.exit(sdl.SDL_ShowSimpleMessageBox(0x10, b"Loading Error", sys.argv[1].encode(), None))
"""


# Runs left out under Wine, each with the reason it does not apply to the
# Windows build.
NOT_ON_WINDOWS = {
    "no-display": "a Windows program always has its desktop; there is no display to miss",
    "x-lost": "the X connection is Wine's, not the program's; Windows has no such loss",
    "scale": "QUORREL_SCALE belongs to the Linux layer; Windows scales programs itself",
    "depth-16": "QUORREL_SCALE belongs to the Linux layer, and Wine's display is the suite's 24-bit one",
    "media": "the MPRIS media controls exist on Linux only",
    "media-no-bus": "there is no session bus on Windows",
}


def fmt_time(seconds):
    return "unreadable" if seconds is None else f"{seconds // 60}:{seconds % 60:02d}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--player", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--packages", required=True, help="folder holding artwork.dat and tunes.rar")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--only", help="run only the runs whose names contain this")
    parser.add_argument("--skip", help="leave out the runs whose names contain this")
    parser.add_argument("--wine", metavar="PREFIX",
                        help="the player is a Windows program: run it under Wine in this prefix")
    parser.add_argument("--message-box", help="under Wine: the program that shows a reference message box")
    args = parser.parse_args()
    if args.wine and not args.message_box:
        parser.error("--wine needs --message-box")

    needed = ["Xvfb", "xdotool", "xwininfo", "xprop", "import", "convert", "identify", "display", "sox"]
    needed += (["xcompmgr", "/usr/lib/wine/wine64"] if args.wine
               else ["openbox", "wmctrl", "playerctl", "dbus-daemon", "dbus-send"])
    for tool in needed:
        if not shutil.which(tool):
            print(f"FAIL: {tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    if not os.environ.get("QUORREL_ARTWORK_PASSWORD"):
        print("FAIL: QUORREL_ARTWORK_PASSWORD is not set (CTest passes the build's setting)")
        return 1

    # The checks time what the player shows against the wall clock. On a busy
    # machine, runs of this suite take turns, and the suite (with the X server
    # and the player it starts) runs ahead of other work where it may.
    lock = open(os.path.join(tempfile.gettempdir(), "quorrel-e2e.lock"), "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    try:
        os.nice(-10)
    except OSError:
        pass

    with tempfile.TemporaryDirectory(prefix="quorrel-e2e-") as workdir:
        try:
            suite = Suite(args, workdir)
        except Failed as e:
            print(f"FAIL setting up (the build's skin and playlist, Wine): {e}")
            return 1
        wrong = "WrongWrong12" if suite.password != "WrongWrong12" else "WrongWrong13"
        runs = [
            ("main", suite.main_run),
            ("escape", suite.escape_run),
            ("elsewhere", suite.elsewhere_run),
            ("no-display", suite.no_display_run),
            ("x-lost", suite.x_lost_run),
            ("scale", suite.scale_run),
            ("depth-16", suite.depth_16_run),
            ("wm", suite.window_manager_run),
            ("tunes-missing", lambda: suite.check(
                "without tunes.rar the Loading Error box lists the package; Enter ends with status 1",
                suite.loading_error_run, "tunes-missing", ["- Package TUNES.RAR"], False)),
            ("wrong-password", lambda: suite.check(
                "with a wrong password the box lists every sprite; Enter ends with status 1",
                suite.loading_error_run, "wrong-password",
                ["- Artwork.Dat::" + n for n in SPRITE_NAMES], True,
                {"QUORREL_ARTWORK_PASSWORD": wrong})),
            ("tune-end", suite.tune_end_run),
            ("media", suite.media_run),
            ("media-no-bus", suite.no_bus_run),
        ]
        if args.wine:
            runs += [("compositor", suite.compositor_run), ("keys", suite.keys_run)]
            runs = [(name, body) for name, body in runs if name not in NOT_ON_WINDOWS]
            for name, reason in NOT_ON_WINDOWS.items():
                print(f"SKIP {name} under Wine: {reason}")
        try:
            for name, body in runs:
                if args.only and args.only not in name:
                    continue
                if args.skip and args.skip in name:
                    continue
                try:
                    body()
                except Failed as e:
                    print(f"FAIL {name}: {e}")
                    suite.failures.append(name)
        finally:
            suite.close()
        if suite.failures:
            print(f"{len(suite.failures)} check(s) failed: {', '.join(suite.failures)}")
            return 1
        print("all checks passed")
        return 0


if __name__ == "__main__":
    sys.exit(main())
