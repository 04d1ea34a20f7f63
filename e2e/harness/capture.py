"""The player's sound as captured from its output, and what it measures."""

import array
import os
import re
import subprocess
import time

from harness.processes import Failed, wait_for

# The output stream as the sound layer opens the device: 44100 Hz, 16-bit
# signed native-endian samples, two channels.
RATE = 44100
FRAME_BYTES = 4
BYTES_PER_SECOND = RATE * FRAME_BYTES

SILENT_RMS = 0.001   # below this a stretch of output counts as silence (about -60 dBFS)
MUSIC_RMS = 0.01     # above this it counts as music


class Capture:
    """A raw output stream in a file: the one SDL's disk driver writes, which
    grows only while the player writes, or a recording of what a sound
    server played (harness/pulse.py), which grows in real time, silence
    included."""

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
        the tune only starts with the next frame). The stretch may end at
        `start`: an output that rested while nothing sounded writes a tune
        started then from the first frame it writes."""
        look_back = min(start, 1024)

        def probe():
            with open(self.path, "rb") as f:
                f.seek(start - look_back)
                data = f.read()
            i = 0
            while True:
                gap = data.find(b"\0" * 1024, i)
                if gap < 0:
                    return False, "no silence between two tunes in the captured output"
                i = gap
                while i < len(data) and data[i] == 0:
                    i += 1
                if i >= look_back:  # a gap that ends before `start` is passed over
                    break
            if i + BYTES_PER_SECOND > len(data):
                return False, "no tune began after the gap"
            return True, start - look_back + i // FRAME_BYTES * FRAME_BYTES
        return wait_for(timeout, probe)

    def sound_after(self, act, timeout=2, loud=1000):
        """Calls act() and watches the file grow: the seconds from the call
        to the moment the first frame written after it with a sample above
        `loud` sounds. SDL's disk driver writes each block as it is made,
        then waits for the block's length: a block's frames sound from the
        moment it is written, one after the other."""
        writes = [(time.monotonic(), self.size())]
        acted = time.monotonic()
        act()
        deadline = acted + timeout
        while time.monotonic() < deadline:
            size = self.size()
            if size == writes[-1][1]:
                time.sleep(0.001)
                continue
            writes.append((time.monotonic(), size))
            with open(self.path, "rb") as f:
                f.seek(writes[0][1])
                samples = array.array("h", f.read(size - writes[0][1]))
            first = next((i for i, v in enumerate(samples) if abs(v) > loud), None)
            if first is None:
                continue
            at = writes[0][1] + first // 2 * FRAME_BYTES
            block = next(i for i in range(1, len(writes)) if writes[i][1] > at)
            return max(0.0, writes[block][0] - acted) + (at - writes[block - 1][1]) / BYTES_PER_SECOND
        raise Failed(f"no sound was written within {timeout} s")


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
